// SPDX-License-Identifier: MIT
// MessageBoxW behind the operations' UserInterface.
#include "win32/Win32UserInterface.h"

#include "editor/EditorState.h"
#include "win32/Text.h"

namespace vantrel::win32 {

// Both boxes convert their UTF-8 strings with Wide and are owned by m_owner, which stays null
// until setOwner is called.
void Win32UserInterface::messageBox(const std::string& text, const std::string& title) {
    MessageBoxW(m_owner, Wide(text).c_str(), Wide(title).c_str(), MB_OK);
}

// The caption is always kApplicationTitle, and MB_ICONSTOP adds the stop icon that messageBox's
// plain MB_OK box lacks.
void Win32UserInterface::errorBox(const std::string& text) {
    MessageBoxW(m_owner, Wide(text).c_str(), Wide(kApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace vantrel::win32
