// SPDX-License-Identifier: MIT
// The operations' message boxes and the guard's error box as Windows message boxes, modal to
// the main window.
#pragma once

#include <windows.h>

#include "editor/UserInterface.h"

namespace vantrel::win32 {

class Win32UserInterface : public UserInterface {
public:
    void setOwner(HWND owner) { m_owner = owner; }

    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;

private:
    HWND m_owner = nullptr;
};

}  // namespace vantrel::win32
