// SPDX-License-Identifier: MIT
// The logo editor's window: input turned into LogoCanvas commands, the composed logo drawn
// enlarged, its own message loop while the main window waits.
#include "win32/LogoEditorWindow.h"

#include <array>
#include <cstdint>
#include <vector>

#include "paint/LogoCanvas.h"
#include "win32/FormPainter.h"
#include "win32/WindowObject.h"

namespace vantrel::win32 {
namespace {

// The window class is registered under this name once per process, by the first call of
// RunLogoEditor that succeeds in registering it.
constexpr const wchar_t* kClassName = L"VantrelLogoEditor";
// Logo pixels are shown this many screen pixels wide at 96 pixels per inch.
constexpr int kZoom = 4;

// Menu identifiers, which come back as the low word of WM_COMMAND. The keyboard shortcuts in
// handle() route through the same values, so menu and keys share one path in command().
enum Command : UINT {
    kPencil = 100,
    kLine,
    kRectangle,
    kFilledRectangle,
    kFill,
    kSelect,
    kUndo = 200,
    kRedo,
    kInvert,
    kFlipHorizontal,
    kFlipVertical,
    kClear,
    kSelectAll,
    kDelete,
    kAccept = 300,
    kCancel,
};

// Links each tool menu item to its canvas tool. command() uses it to switch tools, and changed()
// uses it to place the check mark, so a new tool needs an entry here as well as an item in
// BuildMenu.
constexpr std::array<std::pair<Command, Tool>, 6> kTools{{
    {kPencil, Tool::Pencil},
    {kLine, Tool::Line},
    {kRectangle, Tool::Rectangle},
    {kFilledRectangle, Tool::FilledRectangle},
    {kFill, Tool::Fill},
    {kSelect, Tool::Select},
}};

// One Editor lives on RunLogoEditor's stack for each edit, and its address is passed as the
// window's creation parameter so that WindowProc can find it. Its fields are public because
// RunLogoEditor sets the DPI and reads the outcome directly.
class Editor {
public:
    Editor(const Logo& logo, UserInterface& ui) : m_canvas(logo), m_ui(ui) {}

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    LogoCanvas m_canvas;
    UserInterface& m_ui;
    // Set by WindowObject through the member pointer given in WindowProc.
    HWND m_window = nullptr;
    int m_dpi = 96;
    // m_done ends RunLogoEditor's message loop; m_accepted then decides whether the composed logo
    // is returned or nothing.
    bool m_done = false;
    bool m_accepted = false;

    // A menu command or its key: a tool, an edit, or the end of the editing.
    void command(UINT id);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Screen pixels per logo pixel, scaled from kZoom for the owner's DPI.
    int zoom() const { return Scaled(kZoom, m_dpi); }
    Point logoPoint(LPARAM lParam) const;
    void paint();
    void changed();
};

// Coordinates are cast through short because, while the mouse is captured, the pointer can be left
// of or above the client area and then arrives as a negative 16-bit value.
Point Editor::logoPoint(LPARAM lParam) const {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const int z = zoom();
    // Rounded down, so that points left of or above the logo stay outside it.
    return {x < 0 ? (x - z + 1) / z : x / z, y < 0 ? (y - z + 1) / z : y / z};
}

// Called after every input that may have changed the canvas. It repaints without erasing, since
// paint() fills the whole client area, and it brings the Undo and Redo enabled states and the tool
// check marks in line with the canvas.
void Editor::changed() {
    InvalidateRect(m_window, nullptr, FALSE);
    const HMENU menu = GetMenu(m_window);
    EnableMenuItem(menu, kUndo, m_canvas.canUndo() ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, kRedo, m_canvas.canRedo() ? MF_ENABLED : MF_GRAYED);
    for (const auto& [id, tool] : kTools) {
        CheckMenuItem(menu, id, m_canvas.tool() == tool ? MF_CHECKED : MF_UNCHECKED);
    }
}

// A tool id only sets the tool here and then falls to the switch's default. Every id, including an
// unknown one, still ends in changed().
void Editor::command(UINT id) {
    for (const auto& [toolId, tool] : kTools) {
        if (id == toolId) {
            m_canvas.setTool(tool);
        }
    }
    switch (id) {
        case kUndo:
            m_canvas.undo();
            break;
        case kRedo:
            m_canvas.redo();
            break;
        case kInvert:
            m_canvas.invert();
            break;
        case kFlipHorizontal:
            m_canvas.flipHorizontal();
            break;
        case kFlipVertical:
            m_canvas.flipVertical();
            break;
        case kClear:
            m_canvas.clear();
            break;
        case kSelectAll:
            // Select all switches to the Select tool first, so that the new selection is shown and
            // handled by the tool that owns selections.
            m_canvas.setTool(Tool::Select);
            m_canvas.selectAll();
            break;
        case kDelete:
            m_canvas.deleteSelection();
            break;
        // Only flags are set here; RunLogoEditor's loop sees m_done once this message's dispatch
        // returns, and it then destroys the window.
        case kAccept:
            m_accepted = true;
            m_done = true;
            break;
        case kCancel:
            m_done = true;
            break;
        default:
            break;
    }
    changed();
}

// The grey fill covers any client area beyond the logo. The selection is scaled to screen pixels:
// a rectangle at (2, 3), 8 wide and 2 high, at zoom 4 becomes the screen rectangle (8, 12)–(40,
// 20).
void Editor::paint() {
    PAINTSTRUCT paintStruct;
    const HDC dc = BeginPaint(m_window, &paintStruct);
    RECT client;
    GetClientRect(m_window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // The same composed() result that RunLogoEditor returns on acceptance, so what is shown is
    // what is put back.
    const Logo logo = m_canvas.composed();
    DrawLogo(dc, logo, {0, 0}, zoom());
    if (const std::optional<Selection>& selection = m_canvas.selection()) {
        const RECT marked{selection->rect.x * zoom(), selection->rect.y * zoom(),
                          (selection->rect.x + selection->rect.width) * zoom(),
                          (selection->rect.y + selection->rect.height) * zoom()};
        DrawFocusRect(dc, &marked);
    }
    EndPaint(m_window, &paintStruct);
}

LRESULT Editor::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A second button pressed during a stroke is ignored. Capture keeps moves and the
            // release arriving even when the pointer leaves the window.
            if (!m_canvas.inStroke()) {
                SetCapture(m_window);
                m_canvas.beginStroke(logoPoint(lParam), message == WM_LBUTTONDOWN
                                                            ? MouseButton::Left
                                                            : MouseButton::Right);
                changed();
            }
            return 0;
        case WM_MOUSEMOVE:
            if (m_canvas.inStroke()) {
                m_canvas.extendStroke(logoPoint(lParam));
                changed();
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        // If capture is taken away, the open stroke is ended so that the canvas is not left
        // mid-stroke. Capture is not released in that case, because it is already gone.
        case WM_CAPTURECHANGED:
            if (m_canvas.inStroke()) {
                m_canvas.endStroke();
                changed();
            }
            if (message != WM_CAPTURECHANGED && GetCapture() == m_window) {
                ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN: {
            // GetKeyState's result is negative while the key is held down.
            const bool control = GetKeyState(VK_CONTROL) < 0;
            if (wParam == VK_ESCAPE) {
                command(kCancel);
            } else if (wParam == VK_RETURN) {
                command(kAccept);
            } else if (control && wParam == 'Z') {
                command(kUndo);
            } else if (control && wParam == 'Y') {
                command(kRedo);
            } else if (control && wParam == 'A') {
                command(kSelectAll);
            } else if (wParam == VK_DELETE) {
                command(kDelete);
            }
            return 0;
        }
        case WM_COMMAND:
            command(LOWORD(wParam));
            return 0;
        // Closing only marks the edit as cancelled; the window is destroyed by RunLogoEditor after
        // the owner is re-enabled.
        case WM_CLOSE:
            command(kCancel);
            return 0;
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// WindowObject gives null for the messages that arrive before the Editor is attached, and those go
// to the default handling. RunHandler returns false when the handler failed.
LRESULT CALLBACK Editor::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* editor = WindowObject(window, message, lParam, &Editor::m_window);
    if (editor == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (!RunHandler(editor->m_ui, [&] { result = editor->handle(message, wParam, lParam); })) {
        // What failed is shown; the edit ends as cancelled rather than in a state half done.
        editor->m_done = true;
        editor->m_accepted = false;
    }
    return result;
}

// The text after each tab only shows a shortcut; the keys themselves are handled in WM_KEYDOWN, as
// there is no accelerator table. The returned menu is destroyed with the window once it is
// attached.
HMENU BuildMenu() {
    const HMENU bar = CreateMenu();
    const HMENU logo = CreatePopupMenu();
    AppendMenuW(logo, MF_STRING, kAccept, L"&Put into the frame\tEnter");
    AppendMenuW(logo, MF_STRING, kCancel, L"&Cancel\tEsc");
    const HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, kUndo, L"&Undo\tCtrl+Z");
    AppendMenuW(edit, MF_STRING, kRedo, L"&Redo\tCtrl+Y");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, kSelectAll, L"Select &all\tCtrl+A");
    AppendMenuW(edit, MF_STRING, kDelete, L"&Delete selection\tDel");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, kInvert, L"&Invert");
    AppendMenuW(edit, MF_STRING, kFlipHorizontal, L"Flip &horizontally");
    AppendMenuW(edit, MF_STRING, kFlipVertical, L"Flip &vertically");
    AppendMenuW(edit, MF_STRING, kClear, L"C&lear");
    const HMENU tool = CreatePopupMenu();
    AppendMenuW(tool, MF_STRING, kPencil, L"&Pencil");
    AppendMenuW(tool, MF_STRING, kLine, L"&Line");
    AppendMenuW(tool, MF_STRING, kRectangle, L"&Rectangle");
    AppendMenuW(tool, MF_STRING, kFilledRectangle, L"&Filled rectangle");
    AppendMenuW(tool, MF_STRING, kFill, L"F&ill");
    AppendMenuW(tool, MF_STRING, kSelect, L"&Select");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(logo), L"&Logo");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tool), L"&Tool");
    return bar;
}

}  // namespace

std::optional<Logo> RunLogoEditor(HWND owner, LogoSlot slot, const Logo& logo, UserInterface& ui) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // When registration fails, the flag stays false, so the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Editor::WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
        windowClass.lpszClassName = kClassName;
        registered = RegisterClassExW(&windowClass) != 0;
    }
    Editor editor(logo, ui);
    editor.m_dpi = owner != nullptr ? static_cast<int>(GetDpiForWindow(owner)) : 96;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The client area is sized for the largest logo at the current zoom. The TRUE passed below
    // adds room for the menu bar, along with the caption and frame.
    RECT frame{0, 0, kMaxLogoWidth * Scaled(kZoom, editor.m_dpi),
               kMaxLogoHeight * Scaled(kZoom, editor.m_dpi)};
    AdjustWindowRectExForDpi(&frame, style, TRUE, WS_EX_DLGMODALFRAME,
                             static_cast<UINT>(editor.m_dpi));
    // With no owner this stays all zero, so the window opens at (24, 24) on the screen.
    RECT ownerPlace{};
    if (owner != nullptr) {
        GetWindowRect(owner, &ownerPlace);
    }
    const wchar_t* title = slot == kStartupSlot ? L"Start-up logo" : L"Shut-down logo";
    const HMENU menu = BuildMenu();
    const HWND window = CreateWindowExW(
        WS_EX_DLGMODALFRAME, kClassName, title, style, ownerPlace.left + 24, ownerPlace.top + 24,
        frame.right - frame.left, frame.bottom - frame.top, owner, menu, instance, &editor);
    if (window == nullptr) {
        // The menu is freed here because it never became the window's.
        DestroyMenu(menu);
        return std::nullopt;
    }
    // The edit starts with the pencil, and this call's changed() also sets the first Undo, Redo
    // and check-mark states.
    RunHandler(ui, [&] { editor.command(kPencil); });
    if (owner != nullptr) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    MSG message;
    bool quit = false;
    // The loop dispatches every message of this thread, so the disabled owner still repaints.
    // GetMessageW returns 0 on WM_QUIT and -1 on error; either one ends the edit.
    while (!editor.m_done) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner comes back before the editor goes, so that the system activates it.
    if (owner != nullptr) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(window);
    if (quit) {
        // The quit is posted again so that the caller's own message loop ends as well.
        PostQuitMessage(static_cast<int>(message.wParam));
        return std::nullopt;
    }
    if (!editor.m_accepted) {
        return std::nullopt;
    }
    return editor.m_canvas.composed();
}

}  // namespace vantrel::win32
