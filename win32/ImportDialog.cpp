// SPDX-License-Identifier: MIT
// The import dialog on Windows: the picture's path with Browse, the conversion's options and a
// preview that follows them, as controls made in code inside a modal dialog.
#include "win32/ImportDialog.h"
#include "win32/FormPainter.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/Error.h"
#include "convert/PictureDecoders.h"
#include "convert/ReadPicture.h"
#include "convert/Reduce.h"
#include "win32/Text.h"

namespace vantrel::win32 {
namespace {

// The fit box's entries, in order; the last asks for an exact size.
enum FitEntry { kFit, kFill, kStretch, kExactSize };
// The order of these entries is the combo box's index order, so each index matches its FitEntry
// value in the code that reads and sets the selection.
constexpr const wchar_t* kFitEntries[] = {L"Fit (whole picture)", L"Fill (cut to the frame)",
                                          L"Stretch", L"Exact size"};

// A line of the greys box and the method it selects; the array index is the combo box index, and
// entry 0 is the fallback selection.
struct DitherEntry {
    const wchar_t* text;
    convert::DitherMethod method;
};
constexpr DitherEntry kDitherEntries[] = {
    {L"Automatic (best)", convert::DitherMethod::Auto},
    {L"Floyd\u2013Steinberg", convert::DitherMethod::FloydSteinberg},
    {L"Atkinson", convert::DitherMethod::Atkinson},
    {L"Ordered", convert::DitherMethod::Ordered},
    {L"None (nearest grey)", convert::DitherMethod::None},
};

// The zoomed preview's logo pixels are this many screen pixels wide at 96 pixels per inch.
constexpr int kZoom = 3;
// The DPI at which every layout constant below is given; scaled() converts them with MulDiv.
constexpr int kDesignDpi = 96;

// The layout at 96 pixels per inch: the label column, the fields beside it and the rows.
constexpr int kMargin = 10;
constexpr int kFieldLeft = 84;
constexpr int kFieldWidth = 160;
constexpr int kRowHeight = 23;
constexpr int kFirstOptionRow = 44;
constexpr int kRowStep = 28;
constexpr int kZoomedLeft = 262;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 25;
constexpr int kStatusHeight = 44;

// Returns the settings file under %APPDATA%. When that variable is unset or empty it returns an
// empty path, and loading and saving then do nothing.
std::filesystem::path SettingsFile() {
    if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData != nullptr && *appData != 0) {
        return std::filesystem::path(appData) / L"vantrel" / L"import-picture.conf";
    }
    return {};
}

// A whole decimal number within low..high; nothing for anything else.
std::optional<int> NumberWithin(const std::string& text, int low, int high) {
    // Text longer than six characters is refused before strtol, so the long value stays small; a
    // leading minus sign is accepted.
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The parse must use every character, so "12a" gives nothing. Example: "40" with low 1 and
    // high 50 gives 40.
    if (end != text.c_str() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// A modal dialog around one conversion. build creates the controls, and each option change runs
// updatePreview, which converts m_picture into m_logo and repaints both previews. OK copies m_logo
// to m_accepted, which run returns. The source, settings and browse references must outlive run.
class ImportDialog {
public:
    ImportDialog(LogoSlot slot, const ImportSource& source, ImportSettings& settings,
                 const std::function<std::optional<std::string>(HWND)>& browse)
        : m_slot(slot), m_source(source), m_settings(settings), m_browse(browse) {}

    std::optional<Logo> run(HWND owner);

private:
    // Stores `this`, which arrives with WM_INITDIALOG, in DWLP_USER and sends every later message
    // to handle.
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The path's own keys: Return reads the picture there instead of pressing OK.
    static LRESULT CALLBACK PathProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Converts a 96-DPI design length to the dialog's DPI, rounding with MulDiv; for example 10
    // becomes 15 at 144 DPI.
    int scaled(int length) const { return MulDiv(length, m_dpi, kDesignDpi); }
    // Creates a child control with the dialog's font. Here `place` carries left, top, width and
    // height, not right and bottom.
    HWND add(const wchar_t* type, const wchar_t* text, DWORD style, int id, RECT place);
    void build();
    void command(int id, int code);
    // Reads the picture file at `path`; a picture that cannot be read is said in the status line.
    void setFile(const std::wstring& path);
    // Reads the picture the path names when it was changed since it was last read.
    void readChangedPath();
    // Converts the picture with the current options and shows the result, or why there is none.
    void updatePreview();
    void updateSizeCaption();
    void setStatus(const std::wstring& text);
    int number(int id, int low, int high, int fallback) const;
    int selection(int id) const;
    convert::ConvertOptions options() const;
    void accept();
    void drawPreview(const DRAWITEMSTRUCT& item, int zoom) const;

    LogoSlot m_slot;
    // These references point at the caller's objects, which RunImportDialog keeps alive for the
    // whole modal run; accept writes into m_settings directly.
    const ImportSource& m_source;
    ImportSettings& m_settings;
    const std::function<std::optional<std::string>(HWND)>& m_browse;
    HWND m_dialog = nullptr;
    int m_dpi = kDesignDpi;
    // Logo pixels per screen pixel in the zoomed preview, at least kZoom and larger at high DPI.
    int m_zoom = kZoom;
    bool m_ready = false;  // the controls hold their first values; changes convert from now on
    // The picture as read, reduced once (convert::kReducedSide), so that each option change
    // converts only that; m_pictureWidth × m_pictureHeight is its own size.
    std::optional<convert::RgbaImage> m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    // The current conversion result, reset before each conversion; OK is enabled only while it has
    // a value.
    std::optional<Logo> m_logo;
    // Set only by accept, so a cancelled or closed dialog returns nothing.
    std::optional<Logo> m_accepted;
};

std::optional<Logo> ImportDialog::run(HWND owner) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS;
    // Loads the up-down control class that the numeric fields use.
    InitCommonControlsEx(&controls);

    // An empty dialog in the system's dialog font; its controls and size come in WM_INITDIALOG.
    const std::wstring title = m_slot == kStartupSlot ? L"Import picture: start-up logo"
                                                      : L"Import picture: shut-down logo";
    // An in-memory DLGTEMPLATE as 16-bit words: style, extended style, an item count of 0,
    // position and size, no menu, the default class, the title and, because DS_SETFONT is set, a
    // point size and a face name. Each string ends with a 0 word.
    std::vector<WORD> design;
    const auto putLong = [&](DWORD value) {
        design.push_back(LOWORD(value));
        design.push_back(HIWORD(value));
    };
    putLong(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    putLong(0);                                        // extended style
    design.insert(design.end(), {0, 0, 0, 100, 100});  // no items; x, y, cx, cy
    design.insert(design.end(), {0, 0});               // no menu, the dialog class
    design.insert(design.end(), title.begin(), title.end());
    design.push_back(0);
    design.push_back(8);  // points
    const std::wstring_view font = L"MS Shell Dlg";
    design.insert(design.end(), font.begin(), font.end());
    design.push_back(0);
    // Runs the modal loop until EndDialog; `this` travels as the init parameter to WM_INITDIALOG.
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(design.data()), owner, Proc,
                            reinterpret_cast<LPARAM>(this));
    return m_accepted;
}

INT_PTR CALLBACK ImportDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ImportDialog*>(lParam);
        self->m_dialog = dialog;
    }
    // Messages that arrive before WM_INITDIALOG find no pointer stored and return FALSE, which
    // leaves them to the default handling.
    auto* self = reinterpret_cast<ImportDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    // Nothing thrown inside leaves the dialog: the message loop stays the system's.
    INT_PTR result = FALSE;
    // An exception from any handler is caught here and its text is shown in the status line.
    const Result<void> handled = Attempt([&] { result = self->handle(message, wParam, lParam); });
    if (!handled) {
        self->setStatus(Wide(handled.error().what()));
    }
    return result;
}

HWND ImportDialog::add(const wchar_t* type, const wchar_t* text, DWORD style, int id, RECT place) {
    const bool edit = std::wstring_view(type) == WC_EDITW;
    const HWND control = CreateWindowExW(
        edit ? WS_EX_CLIENTEDGE : 0, type, text, WS_CHILD | WS_VISIBLE | style, place.left,
        place.top, place.right, place.bottom, m_dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Child windows made with CreateWindowExW get the system font, so each one is given the font
    // the template's DS_SETFONT chose.
    SendMessageW(
        control, WM_SETFONT,
        reinterpret_cast<WPARAM>(reinterpret_cast<HFONT>(SendMessageW(m_dialog, WM_GETFONT, 0, 0))),
        FALSE);
    return control;
}

void ImportDialog::build() {
    m_dpi = static_cast<int>(GetDpiForWindow(m_dialog));
    if (m_dpi <= 0) {
        m_dpi = kDesignDpi;
    }
    // Example: at 192 DPI MulDiv gives 6, while at 96 or below it stays 3. The zoomed sizes use
    // m_zoom unscaled, because the zoom already reflects the DPI; the + 2 leaves room for the
    // 1-pixel frame on each side.
    m_zoom = std::max(kZoom, MulDiv(kZoom, m_dpi, kDesignDpi));
    const int zoomedLeft = scaled(kZoomedLeft);
    const int zoomedWidth = kMaxLogoWidth * m_zoom + 2;
    const int zoomedHeight = kMaxLogoHeight * m_zoom + 2;
    const int clientWidth = zoomedLeft + zoomedWidth + scaled(kMargin);
    const auto rowTop = [&](int row) { return scaled(kFirstOptionRow + row * kRowStep); };
    // Labels sit 3 pixels lower than their field so the text lines up with the field's text;
    // labels with id -1 are never looked up.
    const auto label = [&](const wchar_t* text, int id, int top) {
        add(WC_STATICW, text, SS_LEFT, id,
            {scaled(kMargin), top + scaled(3), scaled(kFieldLeft - kMargin - 4), scaled(16)});
    };
    const auto field = [&](int width, int top) {
        return RECT{scaled(kFieldLeft), top, scaled(width), scaled(kRowHeight)};
    };
    // An edit with up-down arrows at its right edge, at `left`, `top`.
    const auto spin = [&](int edit, int id, int low, int high, int value, int left, int top) {
        // Numbers below zero need the minus sign, which ES_NUMBER refuses.
        add(WC_EDITW, L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | (low >= 0 ? ES_NUMBER : 0), edit,
            {left, top, scaled(64), scaled(kRowHeight)});
        // UDS_AUTOBUDDY makes the window created just before, the edit, its buddy, so the edit
        // must be added immediately before this control. UDS_ALIGNRIGHT then places the control
        // inside the edit's right edge, which is why its own rectangle is empty.
        const HWND control =
            add(UPDOWN_CLASSW, nullptr,
                UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_NOTHOUSANDS,
                id, {0, 0, 0, 0});
        // UDM_SETRANGE32 takes the low bound in wParam and the high bound in lParam.
        SendMessageW(control, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
        // UDS_SETBUDDYINT writes this position into the edit as text, which sends EN_CHANGE;
        // m_ready is still false at this point, so no conversion runs during build.
        SendMessageW(control, UDM_SETPOS32, 0, value);
    };

    // The picture's path and Browse, across the whole dialog.
    label(L"&Picture:", -1, scaled(kMargin));
    const int browseLeft = clientWidth - scaled(kMargin + kButtonWidth);
    const HWND path = add(WC_EDITW, L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, kImportPathEdit,
                          {scaled(kFieldLeft), scaled(kMargin),
                           browseLeft - scaled(6) - scaled(kFieldLeft), scaled(kRowHeight)});
    // Subclass id 1, with `this` as the reference data, lets PathProc reach the dialog.
    SetWindowSubclass(path, PathProc, 1, reinterpret_cast<DWORD_PTR>(this));
    add(WC_BUTTONW, L"&Browse\u2026", BS_PUSHBUTTON | WS_TABSTOP, kImportBrowse,
        {browseLeft, scaled(kMargin - 1), scaled(kButtonWidth), scaled(kButtonHeight)});

    // The options, one a row beside their captions.
    label(L"&Size:", -1, rowTop(0));
    const HWND fit = add(WC_COMBOBOXW, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                         kImportFitBox, field(kFieldWidth, rowTop(0)));
    // For a drop-down list, the window's height sets how tall the opened list is; at the 23-pixel
    // field height no entries would show.
    SetWindowPos(fit, nullptr, 0, 0, scaled(kFieldWidth), scaled(200),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const wchar_t* entry : kFitEntries) {
        SendMessageW(fit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    label(L"Within:", kImportSizeCaption, rowTop(1));
    const convert::ConvertOptions& last = m_settings.options;
    spin(kImportWidthEdit, kImportWidthSpin, 1, kMaxLogoWidth, last.boxWidth, scaled(kFieldLeft),
         rowTop(1));
    add(WC_STATICW, L"\u00D7", SS_CENTER, -1,
        {scaled(kFieldLeft + 64), rowTop(1) + scaled(3), scaled(32), scaled(16)});
    spin(kImportHeightEdit, kImportHeightSpin, 1, kMaxLogoHeight, last.boxHeight,
         scaled(kFieldLeft + 96), rowTop(1));

    label(L"&Greys:", -1, rowTop(2));
    const HWND dither = add(WC_COMBOBOXW, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                            kImportDitherBox, field(kFieldWidth, rowTop(2)));
    SetWindowPos(dither, nullptr, 0, 0, scaled(kFieldWidth), scaled(200),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const DitherEntry& entry : kDitherEntries) {
        SendMessageW(dither, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
    }
    label(L"B&rightness:", -1, rowTop(3));
    spin(kImportBrightnessEdit, kImportBrightnessSpin, -convert::kMaxAdjustment,
         convert::kMaxAdjustment, last.brightness, scaled(kFieldLeft), rowTop(3));
    label(L"&Contrast:", -1, rowTop(4));
    spin(kImportContrastEdit, kImportContrastSpin, -convert::kMaxAdjustment,
         convert::kMaxAdjustment, last.contrast, scaled(kFieldLeft), rowTop(4));
    add(WC_BUTTONW, L"&Invert", BS_AUTOCHECKBOX | WS_TABSTOP, kImportInvertBox,
        field(kFieldWidth, rowTop(5)));

    // The logo at 1 ×, as the device shows it, beneath the options, and zoomed beside them.
    const int previewTop = rowTop(6) + scaled(4);
    // The 1× preview is sized in device pixels, unscaled, so each logo pixel is one screen pixel,
    // as the comment above says; the + 2 is for the frame.
    add(WC_STATICW, nullptr, SS_OWNERDRAW, kImportPreview,
        {scaled(kFieldLeft), previewTop, kMaxLogoWidth + 2, kMaxLogoHeight + 2});
    add(WC_STATICW, nullptr, SS_OWNERDRAW, kImportZoomedPreview,
        {zoomedLeft, rowTop(0), zoomedWidth, zoomedHeight});

    // The status line goes below whichever preview reaches lower.
    const int statusTop =
        std::max(previewTop + kMaxLogoHeight + 2, rowTop(0) + zoomedHeight) + scaled(8);
    add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kImportStatus,
        {scaled(kMargin), statusTop, clientWidth - 2 * scaled(kMargin), scaled(kStatusHeight)});
    const int buttonTop = statusTop + scaled(kStatusHeight + 6);
    add(WC_BUTTONW, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
        {clientWidth - 2 * scaled(kButtonWidth) - scaled(kMargin + 6), buttonTop,
         scaled(kButtonWidth), scaled(kButtonHeight)});
    add(WC_BUTTONW, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
        {clientWidth - scaled(kButtonWidth + kMargin), buttonTop, scaled(kButtonWidth),
         scaled(kButtonHeight)});

    // The dialog's size for that client area, centred on its owner.
    RECT frame{0, 0, clientWidth, buttonTop + scaled(kButtonHeight + kMargin)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_dialog, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(m_dialog, GWL_EXSTYLE)),
                             static_cast<UINT>(m_dpi));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around{};
    const HWND owner = GetWindow(m_dialog, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(
        MonitorFromWindow(owner != nullptr ? owner : m_dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    if (owner == nullptr || !GetWindowRect(owner, &around)) {
        around = monitor.rcWork;
    }
    const RECT work = monitor.rcWork;
    // Centres the dialog on its owner, or on the work area when there is no owner, and keeps it
    // inside the monitor's work area. The std::max keeps the upper bound at or above the lower
    // one, so a dialog larger than the work area is pinned to the area's left or top edge.
    const int left = std::clamp<int>((around.left + around.right - width) / 2, work.left,
                                     std::max<int>(work.left, work.right - width));
    const int top = std::clamp<int>((around.top + around.bottom - height) / 2, work.top,
                                    std::max<int>(work.top, work.bottom - height));
    SetWindowPos(m_dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The last accepted import's options.
    SendMessageW(fit, CB_SETCURSEL,
                 m_settings.exactSize                    ? kExactSize
                 : last.fit == convert::FitMode::Fill    ? kFill
                 : last.fit == convert::FitMode::Stretch ? kStretch
                                                         : kFit,
                 0);
    // Entry 0, Automatic, is selected first and any later matching entry replaces it, so an
    // unknown method falls back to Automatic.
    for (std::size_t i = 0; i < std::size(kDitherEntries); ++i) {
        if (kDitherEntries[i].method == last.dither || i == 0) {
            SendMessageW(dither, CB_SETCURSEL, i, 0);
        }
    }
    CheckDlgButton(m_dialog, kImportInvertBox, last.invert ? BST_CHECKED : BST_UNCHECKED);
    // Setting CB_SETCURSEL in code sends no CBN_SELCHANGE, so the size caption is set to match the
    // fit selection here.
    updateSizeCaption();
}

INT_PTR ImportDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            build();
            // m_ready is set only after build, so the EN_CHANGE messages sent while the fields
            // were filled converted nothing.
            m_ready = true;
            if (m_source.picture) {
                // A picture read reduced says its own size.
                const convert::RgbaImage& picture = *m_source.picture;
                m_pictureWidth = picture.pictureWidth > 0 ? picture.pictureWidth : picture.width;
                m_pictureHeight =
                    picture.pictureHeight > 0 ? picture.pictureHeight : picture.height;
                // The picture is reduced once here, and every later option change converts only
                // the reduced copy.
                m_picture = convert::ReducedPicture(*m_source.picture, convert::kReducedSide);
                // A pasted picture has no path, so the path field and Browse are disabled and
                // accept leaves the saved folder unchanged.
                SetDlgItemTextW(m_dialog, kImportPathEdit, L"(pasted picture)");
                EnableWindow(GetDlgItem(m_dialog, kImportPathEdit), FALSE);
                EnableWindow(GetDlgItem(m_dialog, kImportBrowse), FALSE);
                updatePreview();
                SetFocus(GetDlgItem(m_dialog, kImportFitBox));
            } else {
                if (!m_source.path.empty()) {
                    setFile(Wide(m_source.path));
                } else {
                    updatePreview();
                }
                SetFocus(GetDlgItem(m_dialog, kImportPathEdit));
            }
            // FALSE tells the dialog manager not to move the focus set above.
            return FALSE;  // the focus is set
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == kImportPreview || item.CtlID == kImportZoomedPreview) {
                // The 1× preview draws at zoom 1, and the zoomed one at m_zoom.
                drawPreview(item, item.CtlID == kImportPreview ? 1 : m_zoom);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

void ImportDialog::command(int id, int code) {
    switch (id) {
        case IDOK:
            accept();
            return;
        case IDCANCEL:
            // IDCANCEL also arrives from Escape and from the close box.
            EndDialog(m_dialog, IDCANCEL);
            return;
        case kImportPathEdit:
            // A changed path is read when the focus leaves it, as when Return is pressed.
            if (code == EN_KILLFOCUS && m_ready) {
                readChangedPath();
            }
            return;
        case kImportBrowse:
            if (code == BN_CLICKED) {
                // m_browse returns nothing when the user cancels, and the path then stays as it
                // was.
                if (const std::optional<std::string> chosen = m_browse(m_dialog)) {
                    setFile(Wide(*chosen));
                }
            }
            return;
        case kImportFitBox:
        case kImportDitherBox:
            if (code == CBN_SELCHANGE) {
                // The caption changes only with the fit box, but it is refreshed for both boxes.
                updateSizeCaption();
                updatePreview();
            }
            return;
        case kImportWidthEdit:
        case kImportHeightEdit:
        case kImportBrightnessEdit:
        case kImportContrastEdit:
            // Each keystroke reconverts; number() clamps out-of-range text or falls back to a
            // default, so partly typed values still convert.
            if (code == EN_CHANGE && m_ready) {
                updatePreview();
            }
            return;
        case kImportInvertBox:
            if (code == BN_CLICKED) {
                updatePreview();
            }
            return;
        default:
            return;
    }
}

LRESULT CALLBACK ImportDialog::PathProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self) {
    switch (message) {
        case WM_GETDLGCODE:
            // The dialog manager asks before handling Return. Wanting all keys keeps Return in the
            // edit, so it does not press the default OK button.
            if (wParam == VK_RETURN) {
                return DefSubclassProc(edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                auto* dialog = reinterpret_cast<ImportDialog*>(self);
                // Return marks the field as modified, so pressing it rereads the file even when
                // the text has not changed.
                SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
                // This runs outside Proc's guard, so it catches exceptions itself.
                const Result<void> read = Attempt([&] { dialog->readChangedPath(); });
                if (!read) {
                    dialog->setStatus(Wide(read.error().what()));
                }
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'\r') {
                return 0;  // no beep for the Return taken above
            }
            break;
        case WM_NCDESTROY:
            // The subclass is removed as the edit is destroyed, because its reference data points
            // at the dialog object.
            RemoveWindowSubclass(edit, PathProc, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void ImportDialog::readChangedPath() {
    const HWND path = GetDlgItem(m_dialog, kImportPathEdit);
    // The modify flag is cleared by setFile, so losing the focus rereads nothing unless the user
    // edited the path since.
    if (SendMessageW(path, EM_GETMODIFY, 0, 0) == 0) {
        return;
    }
    // GetWindowTextLengthW does not count the terminator, hence the + 1; the string is then cut to
    // the number of characters copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(path)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(path, text.data(), static_cast<int>(text.size()))));
    setFile(text);
}

void ImportDialog::setStatus(const std::wstring& text) {
    SetDlgItemTextW(m_dialog, kImportStatus, text.c_str());
}

void ImportDialog::setFile(const std::wstring& path) {
    const HWND edit = GetDlgItem(m_dialog, kImportPathEdit);
    SetWindowTextW(edit, path.c_str());
    // Clearing the flag stops the next EN_KILLFOCUS from reading the same file again.
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    m_picture.reset();
    // An empty path leaves no picture, and updatePreview then shows the prompt.
    if (!path.empty()) {
        convert::PictureSize size;
        const Result<void> read = Attempt([&] {
            m_picture = convert::ReadPictureFile(convert::LoadedPictureDecoders, Utf8(path), &size);
        });
        // On a read error the function returns before updatePreview, which would replace the error
        // with the prompt; it also clears the previews and disables OK.
        if (!read) {
            m_logo.reset();
            InvalidateRect(GetDlgItem(m_dialog, kImportPreview), nullptr, TRUE);
            InvalidateRect(GetDlgItem(m_dialog, kImportZoomedPreview), nullptr, TRUE);
            EnableWindow(GetDlgItem(m_dialog, IDOK), FALSE);
            setStatus(Wide(read.error().what()));
            return;
        }
        // The status line reports the file's own size, not the size of the reduced copy.
        m_pictureWidth = size.width;
        m_pictureHeight = size.height;
    }
    updatePreview();
}

int ImportDialog::number(int id, int low, int high, int fallback) const {
    BOOL read = FALSE;
    // The value is read as signed text. Empty or non-numeric text gives the fallback, and anything
    // else is clamped: with bounds 1..50, "0" gives 1.
    const int value = static_cast<int>(GetDlgItemInt(m_dialog, id, &read, TRUE));
    return read ? std::clamp(value, low, high) : fallback;
}

int ImportDialog::selection(int id) const {
    // Returns CB_ERR (-1) when nothing is selected, which the switches below treat as their
    // default case.
    return static_cast<int>(SendDlgItemMessageW(m_dialog, id, CB_GETCURSEL, 0, 0));
}

convert::ConvertOptions ImportDialog::options() const {
    convert::ConvertOptions chosen;
    switch (selection(kImportFitBox)) {
        case kFill:
            chosen.fit = convert::FitMode::Fill;
            break;
        case kStretch:
        // Exact size converts as Stretch; the difference is kept only in
        // ImportSettings::exactSize.
        case kExactSize:
            chosen.fit = convert::FitMode::Stretch;
            break;
        default:
            chosen.fit = convert::FitMode::Fit;
            break;
    }
    chosen.boxWidth = number(kImportWidthEdit, 1, kMaxLogoWidth, kMaxLogoWidth);
    chosen.boxHeight = number(kImportHeightEdit, 1, kMaxLogoHeight, kMaxLogoHeight);
    const int dither = selection(kImportDitherBox);
    // A selection outside the table leaves ConvertOptions' own default method.
    if (dither >= 0 && dither < static_cast<int>(std::size(kDitherEntries))) {
        chosen.dither = kDitherEntries[dither].method;
    }
    chosen.brightness =
        number(kImportBrightnessEdit, -convert::kMaxAdjustment, convert::kMaxAdjustment, 0);
    chosen.contrast =
        number(kImportContrastEdit, -convert::kMaxAdjustment, convert::kMaxAdjustment, 0);
    chosen.invert = IsDlgButtonChecked(m_dialog, kImportInvertBox) == BST_CHECKED;
    return chosen;
}

void ImportDialog::updatePreview() {
    if (!m_ready) {
        return;
    }
    m_logo.reset();
    if (m_picture) {
        const Result<void> converted =
            Attempt([&] { m_logo = convert::ConvertToLogo(*m_picture, options()); });
        if (!converted) {
            setStatus(Wide(converted.error().what()));
        }
    } else {
        setStatus(L"Choose a picture, or drop one onto a logo frame.");
    }
    EnableWindow(GetDlgItem(m_dialog, IDOK), m_logo.has_value());
    InvalidateRect(GetDlgItem(m_dialog, kImportPreview), nullptr, TRUE);
    InvalidateRect(GetDlgItem(m_dialog, kImportZoomedPreview), nullptr, TRUE);
    if (m_logo) {
        // Example: "48 × 32 of 640 × 480 pixels", where the second pair is the size of the picture
        // as read.
        setStatus(std::to_wstring(m_logo->width()) + L" \u00D7 " +
                  std::to_wstring(m_logo->height()) + L" of " + std::to_wstring(m_pictureWidth) +
                  L" \u00D7 " + std::to_wstring(m_pictureHeight) + L" pixels");
    }
}

void ImportDialog::updateSizeCaption() {
    // Stretch, Exact size and no selection all keep "Exactly:".
    const wchar_t* caption = L"Exactly:";
    switch (selection(kImportFitBox)) {
        case kFit:
            caption = L"Within:";
            break;
        case kFill:
            caption = L"Frame:";
            break;
        default:
            break;
    }
    SetDlgItemTextW(m_dialog, kImportSizeCaption, caption);
}

void ImportDialog::accept() {
    if (!m_logo) {
        return;
    }
    m_accepted = m_logo;
    // The options are written into the caller's settings object, so the next dialog opens with
    // them.
    m_settings.options = options();
    m_settings.exactSize = selection(kImportFitBox) == kExactSize;
    if (!m_source.picture) {
        const HWND path = GetDlgItem(m_dialog, kImportPathEdit);
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(path)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(path, text.data(), static_cast<int>(text.size()))));
        // The folder is taken from the path field; a pasted source skips this and keeps the
        // previous folder.
        m_settings.folder = Utf8(std::filesystem::path(text).parent_path().wstring());
    }
    EndDialog(m_dialog, IDOK);
}

// The logo centred on white in a black frame, each logo pixel `zoom` screen pixels wide.
void ImportDialog::drawPreview(const DRAWITEMSTRUCT& item, int zoom) const {
    const HDC dc = item.hDC;
    const RECT box = item.rcItem;
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!m_logo || m_logo->isEmpty()) {
        return;
    }
    const Logo& logo = *m_logo;
    // The offsets use integer division. Example: a 40-pixel-wide logo at zoom 3 in a box 302
    // pixels wide starts (302 − 120) / 2 = 91 pixels in.
    const int width = logo.width() * zoom;
    const int height = logo.height() * zoom;
    DrawLogo(dc, logo,
             {box.left + (box.right - box.left - width) / 2,
              box.top + (box.bottom - box.top - height) / 2},
             zoom);
}

}  // namespace

ImportSettings LoadImportSettings() {
    ImportSettings settings;
    const std::filesystem::path file = SettingsFile();
    // With no settings file location, or when the file cannot be opened, the defaults stay.
    if (file.empty()) {
        return settings;
    }
    std::ifstream in(file);
    std::string line;
    // Lines of KEY=VALUE; a value out of range leaves the default.
    for (int lines = 0; lines < 64 && std::getline(in, line); ++lines) {
        // Stripping the '\r' lets files with CRLF line endings parse too.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        convert::ConvertOptions& options = settings.options;
        if (key == "folder") {
            settings.folder = value;
        } else if (key == "fit") {
            if (const std::optional<int> fit = NumberWithin(value, kFit, kExactSize)) {
                // The stored number is the FitEntry index; Stretch and Exact size both give
                // FitMode::Stretch, and only exactSize tells them apart.
                options.fit = *fit == kFill  ? convert::FitMode::Fill
                              : *fit == kFit ? convert::FitMode::Fit
                                             : convert::FitMode::Stretch;
                settings.exactSize = *fit == kExactSize;
            }
        } else if (key == "width") {
            options.boxWidth = NumberWithin(value, 1, kMaxLogoWidth).value_or(options.boxWidth);
        } else if (key == "height") {
            options.boxHeight = NumberWithin(value, 1, kMaxLogoHeight).value_or(options.boxHeight);
        } else if (key == "dither") {
            options.dither = convert::DitherMethodNamed(value).value_or(options.dither);
        } else if (key == "brightness") {
            // An invalid brightness or contrast resets to 0 instead of keeping the earlier value.
            options.brightness =
                NumberWithin(value, -convert::kMaxAdjustment, convert::kMaxAdjustment).value_or(0);
        } else if (key == "contrast") {
            options.contrast =
                NumberWithin(value, -convert::kMaxAdjustment, convert::kMaxAdjustment).value_or(0);
        } else if (key == "invert") {
            // Any value other than exactly "true" turns inversion off.
            options.invert = value == "true";
        }
    }
    return settings;
}

void SaveImportSettings(const ImportSettings& settings) {
    const std::filesystem::path file = SettingsFile();
    if (file.empty()) {
        return;
    }
    std::error_code ignored;
    // A directory that cannot be created is ignored; opening the file then fails and nothing is
    // written.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const convert::ConvertOptions& options = settings.options;
    // Written as the same FitEntry index that LoadImportSettings reads back.
    const int fit = settings.exactSize                         ? kExactSize
                    : options.fit == convert::FitMode::Fill    ? kFill
                    : options.fit == convert::FitMode::Stretch ? kStretch
                                                               : kFit;
    std::ostringstream text;
    text << "folder=" << settings.folder << "\nfit=" << fit << "\nwidth=" << options.boxWidth
         << "\nheight=" << options.boxHeight
         << "\ndither=" << convert::DitherMethodName(options.dither)
         << "\nbrightness=" << options.brightness << "\ncontrast=" << options.contrast
         << "\ninvert=" << (options.invert ? "true" : "false") << "\n";
    // Binary mode keeps the '\n' line endings as they are, and trunc replaces the whole file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.str();
}

std::optional<Logo> RunImportDialog(HWND owner, LogoSlot slot, const ImportSource& source,
                                    ImportSettings& settings,
                                    const std::function<std::optional<std::string>(HWND)>& browse) {
    // The dialog lives on the stack for the whole modal run, so the references it keeps stay
    // valid.
    ImportDialog dialog(slot, source, settings, browse);
    return dialog.run(owner);
}

}  // namespace vantrel::win32
