// SPDX-License-Identifier: MIT
// The port group: a captionless group of radio buttons in one column on a white ground inside
// an etched frame. A window of its own holds the items, so that they take its white ground.
#pragma once

#include <windows.h>

#include <array>

#include "win32/FormDesign.h"

namespace vantrel::win32 {

class RadioGroup {
public:
    // Registers the group's window class once per process.
    static void Register(HINSTANCE instance);

    // Creates the group and its items (COM1 to COM6) in `parent`, item kSelectedPortAtStart
    // selected.
    RadioGroup(HWND parent, HINSTANCE instance);

    HWND handle() const { return m_window; }
    // The selected item, 0 for the first; -1 when none is.
    int itemIndex() const;
    // Places the group and its items for `dpi` pixels per inch, in `font`.
    void layout(int dpi, HFONT font);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::array<HWND, kPortCount> m_items{};
};

}  // namespace vantrel::win32
