// SPDX-License-Identifier: MIT
// The logo editor on Windows: a modal window over the paint model (paint/LogoCanvas.h), titled
// "Start-up logo" or "Shut-down logo", with its tools, whole-logo actions and undo in its menus.
#pragma once

#include <windows.h>

#include <optional>

#include "editor/UserInterface.h"
#include "logo/Logo.h"
#include "logo/LogoSection.h"

namespace vantrel::win32 {

// Edits `logo` (an empty one opens as a white 96 × 92 logo) in a window over `owner`, which is
// disabled meanwhile. The left button draws black, the right button white; Ctrl+Z and Ctrl+Y
// undo and redo. Return puts the edited logo back (returned), Escape or closing the window
// leaves it as it was (nothing returned). A failure inside goes to `ui`'s error box.
std::optional<Logo> RunLogoEditor(HWND owner, LogoSlot slot, const Logo& logo, UserInterface& ui);

}  // namespace vantrel::win32
