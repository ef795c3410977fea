// SPDX-License-Identifier: MIT
// GetOpenFileNameW and GetSaveFileNameW behind the window's FileDialogs. The picture dialogs
// add a template beside the system's controls and a hook that shows the selected file.
#include "win32/SystemFileDialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "base/Error.h"
#include "editor/FileDialogDesign.h"
#include "files/PictureFile.h"
#include "logo/Picture.h"
#include "win32/FormPainter.h"
#include "win32/Text.h"

namespace vantrel::win32 {
namespace {

// Long enough for any path the system's dialogs hand back.
constexpr DWORD kPathCapacity = 32768;

struct DialogDesign {
    std::wstring title;
    // Description and pattern pairs, each ended by a NUL, the list by a second one.
    std::wstring filters;
    std::wstring defaultExtension;  // empty: none
    bool save;
    bool preview;
};

// A dialog of the design in the form the system's dialogs take.
DialogDesign SystemDesign(const FileDialogDesign& design) {
    DialogDesign system{
        Wide(design.title), {}, Wide(design.defaultExtension), design.save, design.preview};
    for (const auto& [description, patterns] : design.filters) {
        system.filters += Wide(description) + L'\0' + Wide(patterns) + L'\0';
    }
    system.filters += L'\0';
    return system;
}

const DialogDesign& Design(FileDialog dialog) {
    static const DialogDesign designs[] = {
        SystemDesign(DesignOf(vantrel::FileDialog::openpic)),
        SystemDesign(DesignOf(vantrel::FileDialog::savepicdlg)),
        SystemDesign(DesignOf(vantrel::FileDialog::opensec)),
        SystemDesign(DesignOf(vantrel::FileDialog::savesec)),
        // The import is the window's own addition, not one of the design's dialogs.
        SystemDesign({"Import picture",
                      {{"Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff;*.webp)",
                        "*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff;*.webp"},
                       {"Any file", "*.*"}},
                      "",
                      false,
                      false})};
    static_assert(std::size(designs) == kFileDialogCount);
    return designs[static_cast<std::size_t>(dialog)];
}

// The file under the cursor of a picture dialog, as the preview shows it.
struct Preview {
    bool loaded = false;
    Picture picture;
};

void ShowSelection(HWND hook, Preview& preview) {
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    const LRESULT length = SendMessageW(GetParent(hook), CDM_GETFILEPATH, kPathCapacity,
                                        reinterpret_cast<LPARAM>(path.data()));
    preview.loaded = false;
    preview.picture = {};
    if (length > 0) {
        try {
            preview.picture = LoadPictureFile(Utf8(path.data()));
            preview.loaded = true;
        } catch (const std::exception&) {
            // Not a picture the window can load: the preview stays empty.
        }
    }
    InvalidateRect(GetDlgItem(hook, kPreviewControl), nullptr, TRUE);
}

// The picture unscaled, centred in the control (its top-left part when it is larger), with
// its size in pixels beneath.
void DrawPreview(const DRAWITEMSTRUCT& item, const Preview& preview) {
    const HDC dc = item.hDC;
    const RECT box = item.rcItem;
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (!preview.loaded) {
        return;
    }
    const int width = static_cast<int>(box.right - box.left) - 2;
    const int textHeight = 16;
    const int height = static_cast<int>(box.bottom - box.top) - 2 - textHeight;
    const Picture& picture = preview.picture;
    const int shownWidth = std::min(width, picture.width());
    const int shownHeight = std::min(height, picture.height());
    const POINT origin{box.left + 1 + (width - shownWidth) / 2,
                       box.top + 1 + (height - shownHeight) / 2};
    DrawPicture(dc, picture, origin, shownWidth, shownHeight, kDesignDpi);
    const std::wstring size =
        std::to_wstring(picture.width()) + L" \u00D7 " + std::to_wstring(picture.height());
    RECT text{box.left, box.bottom - textHeight - 1, box.right, box.bottom - 1};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, size.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

UINT_PTR CALLBACK PreviewHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto* options = reinterpret_cast<const OPENFILENAMEW*>(lParam);
            SetWindowLongPtrW(hook, DWLP_USER, static_cast<LONG_PTR>(options->lCustData));
            return 0;
        }
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
            auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(hook, DWLP_USER));
            if (preview != nullptr && notice->hdr.code == CDN_SELCHANGE) {
                ShowSelection(hook, *preview);
            }
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(hook, DWLP_USER));
            if (preview != nullptr && item->CtlID == kPreviewControl) {
                DrawPreview(*item, *preview);
                return TRUE;
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

std::optional<std::string> SystemFileDialogs::execute(FileDialog dialog) {
    const DialogDesign& design = Design(dialog);
    Remembered& remembered = m_remembered.at(static_cast<std::size_t>(dialog));
    std::vector<wchar_t> file(kPathCapacity, L'\0');
    std::copy_n(remembered.fileName.begin(),
                std::min<std::size_t>(remembered.fileName.size(), kPathCapacity - 1), file.begin());
    Preview preview;

    OPENFILENAMEW options{};
    options.lStructSize = sizeof options;
    options.hwndOwner = m_owner;
    options.hInstance = GetModuleHandleW(nullptr);
    options.lpstrFilter = design.filters.data();
    options.nFilterIndex = remembered.filterIndex;
    options.lpstrFile = file.data();
    options.nMaxFile = kPathCapacity;
    options.lpstrTitle = design.title.c_str();
    if (!remembered.folder.empty()) {
        options.lpstrInitialDir = remembered.folder.c_str();
    }
    options.lpstrDefExt =
        design.defaultExtension.empty() ? nullptr : design.defaultExtension.c_str();
    // The platform's defaults: a save does not ask before replacing a file, an open takes a
    // name that names no file (the operation reports it).
    options.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (design.preview) {
        options.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        options.lpfnHook = PreviewHook;
        options.lpTemplateName = MAKEINTRESOURCEW(kPreviewTemplate);
        options.lCustData = reinterpret_cast<LPARAM>(&preview);
    }
    const BOOL confirmed = design.save ? GetSaveFileNameW(&options) : GetOpenFileNameW(&options);
    if (!confirmed || file[0] == L'\0') {
        return std::nullopt;
    }
    remembered.fileName = file.data();
    remembered.filterIndex = options.nFilterIndex;
    return Utf8(remembered.fileName);
}

std::optional<Logo> SystemFileDialogs::importPicture(LogoSlot slot, const ImportSource& source) {
    if (!m_importSettings) {
        m_importSettings = LoadImportSettings();
        // Browse starts in the folder of the last accepted import.
        Remembered& browse = m_remembered.at(static_cast<std::size_t>(FileDialog::importpic));
        browse.folder = Wide(m_importSettings->folder);
    }
    ImportSettings settings = *m_importSettings;
    const std::optional<Logo> logo =
        RunImportDialog(m_owner, slot, source, settings, [this](HWND over) {
            const HWND owner = m_owner;
            m_owner = over;
            std::optional<std::string> chosen;
            const Result<void> ran = Attempt([&] { chosen = execute(FileDialog::importpic); });
            m_owner = owner;
            return ran ? chosen : std::nullopt;
        });
    if (logo) {
        m_importSettings = settings;
        SaveImportSettings(settings);
    }
    return logo;
}

}  // namespace vantrel::win32
