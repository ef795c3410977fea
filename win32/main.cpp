// SPDX-License-Identifier: MIT
// Vantrel's start-up on Windows: the common controls, the main window Form1, the message loop.
#include <windows.h>

#include <commctrl.h>

#include "win32/MainWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // Vantrel takes no command line.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    vantrel::win32::TForm1 form(instance, true);
    if (form.handle() == nullptr) {
        return 1;
    }
    ShowWindow(form.handle(), show);
    UpdateWindow(form.handle());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!form.preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
