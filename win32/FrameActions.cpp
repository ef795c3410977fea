// SPDX-License-Identifier: MIT
// The logo frames beyond their buttons, as on Linux: the right-click menu, a double-click that
// opens the logo editor, a picture file dropped onto a frame, and the clipboard both ways.
#include "win32/MainWindow.h"

#include <cstring>
#include <vector>

#include "base/Error.h"
#include "convert/PictureDecoders.h"
#include "convert/ReadPicture.h"
#include "editor/PictureFiles.h"
#include "files/BmpCodec.h"
#include "win32/LogoEditorWindow.h"
#include "win32/Text.h"

namespace vantrel::win32 {
namespace {

// The identifiers start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is
// dismissed without a choice, and 0 falls to the switch's default.
enum FrameCommand : UINT { kImportPicture = 1, kPastePicture, kCopyLogo, kEditLogo };

// A BMP file starts with a 14-byte header, holding the signature, the file size, two reserved
// words and the pixel offset, in front of the DIB that the clipboard's CF_DIB format holds. The
// clipboard code here adds or strips exactly these bytes.
constexpr std::size_t kBmpFileHeaderSize = 14;

// The clipboard's device-independent bitmap as the bytes of a BMP file; empty when it holds
// none or one too short to have a header.
std::vector<std::uint8_t> ClipboardBmp(HWND owner) {
    std::vector<std::uint8_t> bmp;
    // If the clipboard cannot be opened, the function returns before CloseClipboard, so only an
    // opened clipboard is ever closed.
    if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(owner)) {
        return bmp;
    }
    // The handle still belongs to the clipboard: it is locked and unlocked here, but never freed.
    if (const HANDLE data = GetClipboardData(CF_DIB); data != nullptr) {
        const SIZE_T size = GlobalSize(data);
        if (const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(data)); dib != nullptr) {
            // A block smaller than a BITMAPINFOHEADER cannot be parsed, and a block larger than
            // kMaxPictureFileBytes is refused; both leave the result empty.
            if (size >= sizeof(BITMAPINFOHEADER) && size <= kMaxPictureFileBytes) {
                BITMAPINFOHEADER header;
                std::memcpy(&header, dib, sizeof header);
                // The pixels follow the header, its colour masks and its palette.
                std::uint64_t offset = header.biSize;
                if (header.biSize == sizeof(BITMAPINFOHEADER) &&
                    header.biCompression == BI_BITFIELDS) {
                    // Only with the 40-byte BITMAPINFOHEADER do the three DWORD colour masks sit
                    // outside the header; larger headers already count them in biSize.
                    offset += 12;
                }
                // The palette has biClrUsed entries when that field is set, otherwise 2^bits
                // entries at 8 bits or fewer, otherwise none. Example: an 8-bit DIB with a 40-byte
                // header and biClrUsed 0 gives an offset of 40 + 256 × 4 + 14 = 1078 bytes from
                // the start of the file.
                const std::uint64_t colours = header.biClrUsed != 0 ? header.biClrUsed
                                              : header.biBitCount <= 8
                                                  ? std::uint64_t{1} << header.biBitCount
                                                  : 0;
                offset += colours * 4 + kBmpFileHeaderSize;
                // The file is the 14-byte header followed by the whole DIB block, so the file size
                // written into the header is size + 14.
                bmp.resize(kBmpFileHeaderSize + size);
                const std::uint64_t fileSize = bmp.size();
                // The size and offset fields are stored little-endian, one byte at a time, and the
                // two reserved words stay zero.
                const std::uint8_t fileHeader[kBmpFileHeaderSize] = {
                    'B',
                    'M',
                    static_cast<std::uint8_t>(fileSize),
                    static_cast<std::uint8_t>(fileSize >> 8),
                    static_cast<std::uint8_t>(fileSize >> 16),
                    static_cast<std::uint8_t>(fileSize >> 24),
                    0,
                    0,
                    0,
                    0,
                    static_cast<std::uint8_t>(offset),
                    static_cast<std::uint8_t>(offset >> 8),
                    static_cast<std::uint8_t>(offset >> 16),
                    static_cast<std::uint8_t>(offset >> 24)};
                std::memcpy(bmp.data(), fileHeader, kBmpFileHeaderSize);
                std::memcpy(bmp.data() + kBmpFileHeaderSize, dib, size);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bmp;
}

}  // namespace

// Returns the first slot, in kBothSlots order, whose frame contains the point; the frame is scaled
// from design units to the painter's DPI first. Returns nothing when the point lies outside both
// frames.
std::optional<LogoSlot> TForm1::frameAt(POINT client) const {
    const int dpi = m_painter->dpi();
    for (const LogoSlot slot : kBothSlots) {
        const PictureControl& design = slot == kStartupSlot ? kImage1Design : kImage2Design;
        const RECT frame = ScaledRect({design.left, design.top, design.width, design.height}, dpi);
        if (PtInRect(&frame, client)) {
            return slot;
        }
    }
    return std::nullopt;
}

void TForm1::frameMenu(LogoSlot slot, POINT screen) {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    const PictureControl& control = m_state.image(slot);
    AppendMenuW(menu, MF_STRING, kImportPicture, L"Import picture\u2026");
    // Paste is greyed when the clipboard holds no DIB, and Copy is greyed when the slot's control
    // has no area; these match the early returns in ClipboardBmp and copyLogo.
    AppendMenuW(menu, MF_STRING | (IsClipboardFormatAvailable(CF_DIB) ? 0 : MF_GRAYED),
                kPastePicture, L"Paste picture");
    AppendMenuW(menu, MF_STRING | (control.width > 0 && control.height > 0 ? 0 : MF_GRAYED),
                kCopyLogo, L"Copy logo");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kEditLogo, L"Edit logo\u2026");
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                         screen.x, screen.y, 0, m_window, nullptr));
    // The menu is destroyed before the chosen action runs, because that action may open a modal
    // dialog.
    DestroyMenu(menu);
    switch (chosen) {
        case kImportPicture:
            importPicture(slot);
            break;
        case kPastePicture:
            pastePicture(slot);
            break;
        case kCopyLogo:
            copyLogo(slot);
            break;
        case kEditLogo:
            editLogo(slot);
            break;
        default:
            break;
    }
}

void TForm1::editLogo(LogoSlot slot) {
    // While another handler is running this returns at once, so the editor never opens on top of
    // it.
    if (m_handlers.running()) {
        return;
    }
    const PictureControl& control = m_state.image(slot);
    // An empty slot opens as a blank logo; otherwise the logo the slot shows.
    const std::optional<Logo>& shown = m_state.document.shown(slot);
    const Logo logo = shown && control.width > 0 && control.height > 0 ? *shown : Logo();
    std::optional<Logo> edited;
    // The editor runs in one guarded handler and its result is stored in a second one. A logo is
    // put only when the editor returned one; cancelling returns nothing.
    runHandler([&] { edited = RunLogoEditor(m_window, slot, logo, *m_ui); });
    if (edited) {
        runHandler([&] { PutLogo(m_state, slot, *edited); });
    }
}

void TForm1::importPicture(LogoSlot slot, const ImportSource& source) {
    if (m_handlers.running()) {
        return;
    }
    std::optional<Logo> logo;
    // The dialog's result is put in a separate guarded step, and only when the user accepted a
    // logo.
    runHandler([&] { logo = m_dialogs->importPicture(slot, source); });
    if (logo) {
        runHandler([&] { PutLogo(m_state, slot, *logo); });
    }
}

void TForm1::importFile(LogoSlot slot, const std::string& path) {
    ImportSource source;
    source.path = path;
    importPicture(slot, source);
}

void TForm1::pastePicture(LogoSlot slot) {
    // The clipboard is read before the running check, and an empty result means there is no usable
    // DIB.
    const std::vector<std::uint8_t> bmp = ClipboardBmp(m_window);
    if (bmp.empty() || m_handlers.running()) {
        return;
    }
    // A four-grey logo (one copied from a frame) goes in as it is; anything else opens the
    // import with the picture, which is read inside the guard.
    std::optional<ImportSource> source;
    runHandler([&] {
        try {
            Picture picture = DecodeBmp(bmp);
            // A picture that is already a four-grey logo skips the dialog and is stored unchanged.
            if (IsFourGreyLogo(picture)) {
                PutPicture(m_state, slot, picture);
                return;
            }
        } catch (const Error&) {
            // Not a bitmap the window's own reader takes: the converter's may.
        }
        source.emplace();
        source->picture = convert::ReadPicture(convert::LoadedPictureDecoders, bmp);
    });
    // The dialog opens only after the guarded handler has ended, because importPicture refuses to
    // start while a handler is running.
    if (source) {
        importPicture(slot, *source);
    }
}

void TForm1::copyLogo(LogoSlot slot) {
    const PictureControl& control = m_state.image(slot);
    // Nothing is copied when the frame has no area or its picture is not a bitmap.
    if (control.width <= 0 || control.height <= 0 || !control.picture.isBitmap()) {
        return;
    }
    // What the frame shows: the control's part of its picture.
    Picture shown = Picture::bitmap(control.width, control.height);
    for (int y = 0; y < control.height; ++y) {
        for (int x = 0; x < control.width; ++x) {
            shown.setPixel(x, y, control.picture.pixel(x, y));
        }
    }
    // EncodeBmp returns a whole BMP file, but CF_DIB takes it without the 14-byte file header; an
    // encoding no longer than that header is not copied.
    const std::vector<std::uint8_t> bmp = EncodeBmp(shown);
    if (bmp.size() <= kBmpFileHeaderSize || !OpenClipboard(m_window)) {
        return;
    }
    // Emptying the clipboard after opening it drops the previous contents and makes this window
    // the owner.
    EmptyClipboard();
    const std::size_t size = bmp.size() - kBmpFileHeaderSize;
    if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size); data != nullptr) {
        if (void* bytes = GlobalLock(data); bytes != nullptr) {
            std::memcpy(bytes, bmp.data() + kBmpFileHeaderSize, size);
            GlobalUnlock(data);
            // Once SetClipboardData succeeds the system owns the memory, so the memory is freed
            // here only when the call fails.
            if (SetClipboardData(CF_DIB, data) == nullptr) {
                GlobalFree(data);
            }
        } else {
            GlobalFree(data);
        }
    }
    CloseClipboard();
}

void TForm1::dropFiles(HDROP drop) {
    POINT point{};
    const bool inClient = DragQueryPoint(drop, &point) != FALSE;
    // Passing 0xFFFFFFFF as the index returns the number of dropped files; only a drop of exactly
    // one file is taken.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring path;
    if (count == 1) {
        // The first call returns the name's length without its terminator. The buffer is made one
        // longer to hold it, then cut back to the length actually copied.
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    // The drop handle is released before the import, which may open a modal dialog.
    DragFinish(drop);
    // DragQueryPoint is nonzero only when the drop landed in the client area, and only then is the
    // point tested against the frames.
    const std::optional<LogoSlot> slot = inClient ? frameAt(point) : std::nullopt;
    if (slot && !path.empty() && !m_handlers.running()) {
        importFile(*slot, Utf8(path));
    }
}

}  // namespace vantrel::win32
