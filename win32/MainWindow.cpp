// SPDX-License-Identifier: MIT
// The main window on the Win32 API, laid out to the pixel for 96 pixels per inch and scaled
// as a whole on denser screens.
#include "win32/MainWindow.h"

#include <commctrl.h>

#include "editor/PictureFiles.h"
#include "editor/SectionFiles.h"
#include "editor/Transfer.h"
#include "win32/Text.h"
#include "win32/WindowObject.h"

namespace vantrel::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TForm1";
// There is no sizing border or maximise box, so the window keeps the size of its layout.
// WS_CLIPCHILDREN keeps the form's painting off its buttons.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// This lets IsDialogMessageW walk into the radio group's items with Tab and the arrow keys.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
// The resource number of the program's icon.
constexpr int kIconResource = 1;

// A negative height asks for a character height rather than a cell height. The caller owns the
// font; applyDpi deletes the one it replaces.
HFONT MakeDefaultFont(int dpi) {
    return CreateFontW(-Scaled(kDefaultFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, kDefaultFontFace);
}

}  // namespace

// This runs once per process. The radio group's window class is registered here as well, because
// buildControls creates one.
void TForm1::Register(HINSTANCE instance) {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // The icon is loaded at both system icon sizes, so that neither the caption nor the taskbar
    // scales a single picture.
    const int bigSide = GetSystemMetrics(SM_CXICON);
    const int smallSide = GetSystemMetrics(SM_CXSMICON);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Double-clicks open a frame's logo editor.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(
        instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, bigSide, bigSide, LR_DEFAULTCOLOR));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                      smallSide, smallSide, LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    RadioGroup::Register(instance);
}

// The order matters. `this` goes into the window for WindowObject, the controls must exist before
// applyDpi places them, and applyDpi creates m_painter, which centreOnScreen reads. If creation
// fails, m_window stays null and preTranslate declines every message.
TForm1::TForm1(HINSTANCE instance, bool quitOnClose) : m_quitOnClose(quitOnClose) {
    Register(instance);
    m_window = CreateWindowExW(kExStyle, kClassName, Wide(WindowTitle).c_str(), kStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr,
                               nullptr, instance, this);
    if (m_window == nullptr) {
        return;
    }
    m_ownInterface.setOwner(m_window);
    m_ownDialogs.setOwner(m_window);
    buildControls(instance);
    applyDpi(static_cast<int>(GetDpiForWindow(m_window)));
    centreOnScreen();
    // A picture file dropped onto a frame is imported into it.
    DragAcceptFiles(m_window, TRUE);

    m_state.setCaptionListener([this](const std::string& caption) { showCaption(caption); });
    // FormCreate runs under RunHandler so that a failure shows in the error box instead of leaving
    // the constructor.
    RunHandler(*m_ui, [this] { FormCreate(m_state); });
    showState();
}

TForm1::~TForm1() {
    // The core must not call back into a window that is being torn down.
    m_state.setCaptionListener(nullptr);
    if (m_window != nullptr) {
        // Cleared so that destroying the window from here does not post WM_QUIT through
        // WM_DESTROY.
        m_quitOnClose = false;
        DestroyWindow(m_window);
    }
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
}

// Buttons are created at zero size; applyDpi gives them their places. The radio group is inserted
// just before the button at its tab position. m_focus is the focus restored on activation.
void TForm1::buildControls(HINSTANCE instance) {
    // Created in tab order, which is the order the dialog manager walks; every button starts a
    // group of its own so that the arrow keys stay inside the port group.
    auto button = [&](const ButtonDesign& design) {
        CreateWindowExW(0, L"BUTTON", design.caption,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 0, 0, 0,
                        m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)),
                        instance, nullptr);
    };
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (i == kRadioGroupTabPosition) {
            m_portGroup = std::make_unique<RadioGroup>(m_window, instance);
        }
        button(kButtons[i]);
    }
    m_focus = control(kButton11);
}

// The new font is made before the old one is deleted, because the controls keep using the old one
// until WM_SETFONT replaces it.
void TForm1::applyDpi(int dpi) {
    if (dpi <= 0) {
        dpi = kDesignDpi;
    }
    m_painter = std::make_unique<FormPainter>(dpi);
    const HFONT font = MakeDefaultFont(dpi);
    for (const ButtonDesign& design : kButtons) {
        const HWND item = control(design.id);
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const RECT place = ScaledRect(design.place, dpi);
        MoveWindow(item, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   TRUE);
    }
    m_portGroup->layout(dpi, font);
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
    m_font = font;
    InvalidateRect(m_window, nullptr, TRUE);
}

// After AdjustWindowRectExForDpi, frame.left and frame.top are negative by the border and caption
// sizes. In a work area 1920 wide, with a client 400 wide and frame.left of -8, left = (1920 -
// 400) / 2 - 8 = 752, so the client starts at 760.
void TForm1::centreOnScreen() {
    const int dpi = m_painter->dpi();
    RECT frame{0, 0, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The client area, not the frame, is centred, as the window is laid out by its client area.
    const int left =
        area.left + (area.right - area.left - Scaled(kClientWidth, dpi)) / 2 + frame.left;
    const int top =
        area.top + (area.bottom - area.top - Scaled(kClientHeight, dpi)) / 2 + frame.top;
    SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The message loop calls this before dispatching. It returns true when IsDialogMessageW has
// handled the message (Tab, the arrows, Return as IDOK), in which case the loop must not dispatch
// it again.
bool TForm1::preTranslate(MSG& message) {
    return m_window != nullptr && IsDialogMessageW(m_window, &message);
}

void TForm1::loadStartupPicture() {
    runWithFile(FileDialog::openpic,
                [this](const std::string& path) { LoadBmp(m_state, kStartupSlot, path); });
}

void TForm1::loadShutdownPicture() {
    runWithFile(FileDialog::openpic,
                [this](const std::string& path) { LoadBmp(m_state, kShutdownSlot, path); });
}

void TForm1::saveStartupPicture() {
    runWithFile(FileDialog::savepicdlg,
                [this](const std::string& path) { SaveBmp(m_state, kStartupSlot, path); });
}

void TForm1::saveShutdownPicture() {
    runWithFile(FileDialog::savepicdlg,
                [this](const std::string& path) { SaveBmp(m_state, kShutdownSlot, path); });
}

void TForm1::loadSection() {
    runWithFile(FileDialog::opensec,
                [this](const std::string& path) { LoadSection(m_state, path); });
}

void TForm1::saveSection() {
    runWithFile(FileDialog::savesec,
                [this](const std::string& path) { SaveSection(m_state, path); });
}

void TForm1::download() {
    runHandler([this] { Download(m_state, *m_ui, selectedPort()); });
}

void TForm1::upload() {
    runHandler([this] { Upload(m_state, *m_ui, selectedPort()); });
}

// Index -1, meaning nothing is selected, gives 0; item 0 gives port 1, item 1 gives port 2.
std::uint8_t TForm1::selectedPort() const {
    const int index = m_portGroup->itemIndex();
    return static_cast<std::uint8_t>(index < 0 ? 0 : index + 1);
}

// The dialog runs first, then the operation with the chosen path, then showState, all under
// m_handlers and reported through m_ui.
void TForm1::runWithFile(FileDialog dialog,
                         const std::function<void(const std::string&)>& operation) {
    m_handlers.runWithFile(
        *m_ui, [&] { return m_dialogs->execute(dialog); }, operation, [this] { showState(); });
}

// The state is shown again only when m_handlers.run returns true.
void TForm1::runHandler(const std::function<void()>& operation) {
    if (m_handlers.run(*m_ui, operation)) {
        showState();
    }
}

// Index 0 of the enabled arrays belongs to the start-up slot's buttons and index 1 to the
// shut-down slot's buttons.
void TForm1::showState() {
    EnableWindow(control(kButton1), m_state.saveBmpEnabled[0]);
    EnableWindow(control(kButton2), m_state.saveBmpEnabled[1]);
    EnableWindow(control(kButton7), m_state.loadBmpEnabled[0]);
    EnableWindow(control(kButton8), m_state.loadBmpEnabled[1]);
    const int dpi = m_painter->dpi();
    for (const PictureControl& image : m_state.images) {
        // The frame's inside: a control that shrank leaves white behind.
        const RECT area = ScaledRect({image.left, image.top, 96, 92}, dpi);
        InvalidateRect(m_window, &area, FALSE);
    }
    SetWindowTextW(m_window, Wide(m_state.caption()).c_str());
}

void TForm1::showCaption(const std::string& caption) {
    SetWindowTextW(m_window, Wide(caption).c_str());
    // UpdateWindow paints synchronously, so a caption set during a long operation appears before
    // the operation returns.
    if (m_handlers.running()) {
        // Redraw now, while the operation still runs; clicks and keys wait.
        UpdateWindow(m_window);
    }
}

void TForm1::paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_window, &paint);
    RECT client;
    GetClientRect(m_window, &client);
    // Drawn off screen and copied whole, so that no element flickers under a later one.
    const HDC buffer = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    // If either the memory DC or the bitmap cannot be made, the form is painted straight onto the
    // screen instead.
    if (buffer != nullptr && bitmap != nullptr) {
        const HGDIOBJ old = SelectObject(buffer, bitmap);
        m_painter->paint(buffer, m_state.images);
        BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, old);
    } else {
        m_painter->paint(dc, m_state.images);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    if (buffer != nullptr) {
        DeleteDC(buffer);
    }
    EndPaint(m_window, &paint);
}

void TForm1::command(int id) {
    // A disabled button starts nothing, however its click arrives (BM_CLICK, a queued message).
    const HWND button = control(static_cast<ControlId>(id));
    if (button == nullptr || !IsWindowEnabled(button)) {
        return;
    }
    switch (id) {
        case kButton7:
            loadStartupPicture();
            break;
        case kButton8:
            loadShutdownPicture();
            break;
        case kButton1:
            saveStartupPicture();
            break;
        case kButton2:
            saveShutdownPicture();
            break;
        case kButton14:
            loadSection();
            break;
        case kButton13:
            saveSection();
            break;
        case kButton11:
            download();
            break;
        case kButton12:
            upload();
            break;
        default:
            break;
    }
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            // WM_PAINT covers the whole client area.
            return 1;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // Return with no default button: the focused button is pressed, as by Space.
                const HWND focus = GetFocus();
                if (focus != nullptr && GetParent(focus) == m_window && IsWindowEnabled(focus)) {
                    command(GetDlgCtrlID(focus));
                }
                return 0;
            }
            // Only clicks start work; other button notifications are ignored.
            if (HIWORD(wParam) == BN_CLICKED) {
                command(LOWORD(wParam));
            }
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the focus leaves with the window and comes back to where it was.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(m_window, focus)) {
                    m_focus = focus;
                }
            } else if (m_focus != nullptr) {
                SetFocus(m_focus);
            }
            return 0;
        case WM_CONTEXTMENU: {
            // Screen coordinates can be negative on a monitor left of or above the primary one,
            // hence the cast through short.
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            POINT client = point;
            ScreenToClient(m_window, &client);
            const std::optional<LogoSlot> slot = frameAt(client);
            // While an operation is running, no context menu opens, so no second operation can
            // start over the first.
            if (m_handlers.running()) {
                return 0;
            }
            // The group's own window and its items pass the message up to here.
            const auto from = reinterpret_cast<HWND>(wParam);
            if (from == m_portGroup->handle() || GetParent(from) == m_portGroup->handle()) {
                portMenu(point);
                return 0;
            }
            if (slot) {
                frameMenu(*slot, point);
                return 0;
            }
            return DefWindowProcW(m_window, message, wParam, lParam);
        }
        case WM_LBUTTONDBLCLK: {
            const POINT client{static_cast<short>(LOWORD(lParam)),
                               static_cast<short>(HIWORD(lParam))};
            if (const std::optional<LogoSlot> slot = frameAt(client)) {
                editLogo(*slot);
            }
            return 0;
        }
        case WM_DROPFILES:
            dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DPICHANGED: {
            // The high word carries the new vertical DPI. The controls are laid out for it first,
            // then the window takes the rectangle the system suggests.
            applyDpi(HIWORD(wParam));
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            // Clearing the handle keeps the destructor from destroying the window twice and makes
            // preTranslate decline messages from here on.
            m_window = nullptr;
            if (m_quitOnClose) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// WindowObject gives null before the form is attached; those messages get the default handling.
LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = WindowObject(window, message, lParam, &TForm1::m_window);
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The click handlers have their guard already; this one catches what else could throw
    // (an allocation while drawing or showing the state), so that nothing unwinds through the
    // system's frames of the message loop.
    LRESULT result = 0;
    RunHandler(*form->m_ui, [&] { result = form->handle(message, wParam, lParam); });
    return result;
}

}  // namespace vantrel::win32
