// SPDX-License-Identifier: MIT
// The window's own dialogs, behind an interface that tests script: the four file dialogs, the
// logo editor and the picture import. The window runs a dialog and hands what the user
// confirmed to an operation; a cancelled dialog calls nothing.
#pragma once

#include <optional>
#include <string>

#include "convert/RgbaImage.h"
#include "editor/FileDialogDesign.h"
#include "logo/Logo.h"
#include "logo/LogoSection.h"
#include "logo/Picture.h"

namespace vantrel::app {

// The four file dialogs of the design (editor/FileDialogDesign.h).
using vantrel::FileDialog;

// What the import dialog starts with: a file chosen in the dialog itself, a file dropped onto a
// frame, or a picture pasted from the clipboard.
struct ImportSource {
    std::string path;                           // empty: none
    std::optional<convert::RgbaImage> picture;  // a pasted picture; takes the place of a path
};

class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;

    // Runs the file dialog modally. The full path of the file the user confirmed, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> execute(FileDialog dialog) = 0;

    // Runs the logo editor on `logo` (a 0 × 0 logo for an empty slot). The edited logo, or
    // nothing when the user cancelled.
    virtual std::optional<Logo> editLogo(LogoSlot slot, const Logo& logo) = 0;

    // Runs the picture import for a slot. The converted logo, or nothing when the user cancelled.
    virtual std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) = 0;
};

}  // namespace vantrel::app
