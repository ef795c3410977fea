// SPDX-License-Identifier: MIT
// The port group's window: its ground, its frame and the places of its items.
#include "win32/RadioGroup.h"

#include <string>

#include "win32/FormPainter.h"

namespace vantrel::win32 {
namespace {

constexpr const wchar_t* kClassName = L"VantrelRadioGroup";
// The height of a line of the default font, which the design's caption line would take.
constexpr int kLineHeight = 13;

}  // namespace

void RadioGroup::Register(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
}

RadioGroup::RadioGroup(HWND parent, HINSTANCE instance) {
    // A control parent: the dialog manager's Tab and arrow keys reach into it.
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                               0, parent, reinterpret_cast<HMENU>(kRadioGroup1), instance, nullptr);
    for (int i = 0; i < kPortCount; ++i) {
        const std::wstring caption = L"COM" + std::to_wstring(i + 1);
        // One stop in the tab order: the dialog manager tabs to the selected item of the group
        // the first item opens.
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON |
                            (i == 0 ? static_cast<DWORD>(WS_GROUP | WS_TABSTOP) : 0u);
        m_items[static_cast<std::size_t>(i)] = CreateWindowExW(
            0, L"BUTTON", caption.c_str(), style, 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstPortItem + i)), instance, nullptr);
    }
    SendMessageW(m_items[kSelectedPortAtStart], BM_SETCHECK, BST_CHECKED, 0);
}

int RadioGroup::itemIndex() const {
    for (int i = 0; i < kPortCount; ++i) {
        if (SendMessageW(m_items[static_cast<std::size_t>(i)], BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return i;
        }
    }
    return -1;
}

void RadioGroup::layout(int dpi, HFONT font) {
    const RECT place = ScaledRect(kRadioGroupPlace, dpi);
    MoveWindow(m_window, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    // Rows share the height below the empty caption line, the remainder split above and below.
    const int usable = kRadioGroupPlace.height - kLineHeight - 5;
    const int rowHeight = usable / kPortCount;
    const int topMargin = kLineHeight + 1 + (usable % kPortCount) / 2;
    for (int i = 0; i < kPortCount; ++i) {
        const HWND item = m_items[static_cast<std::size_t>(i)];
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        const DesignRect row{8, topMargin + i * rowHeight, kRadioGroupPlace.width - 10, rowHeight};
        const RECT scaled = ScaledRect(row, dpi);
        MoveWindow(item, scaled.left, scaled.top, scaled.right - scaled.left,
                   scaled.bottom - scaled.top, TRUE);
    }
}

LRESULT CALLBACK RadioGroup::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC: {
            // The items are drawn on the group's white ground.
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, kWhite);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT frame;
            GetClientRect(window, &frame);
            // The frame's top edge runs through the middle of the (empty) caption line.
            frame.top += Scaled(kLineHeight / 2, static_cast<int>(GetDpiForWindow(window)));
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_COMMAND:
            // The items' clicks change the selection only; the window reads it when needed.
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace vantrel::win32
