// SPDX-License-Identifier: MIT
// The window's file dialogs and its picture import behind an interface that tests script: the
// window runs one and hands what the user confirmed to an operation; a cancelled dialog calls
// nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "convert/RgbaImage.h"
#include "logo/Logo.h"
#include "logo/LogoSection.h"

namespace vantrel::win32 {

enum class FileDialog {
    openpic,     // "Load picture", before Load BMP
    savepicdlg,  // "Save file", before Save BMP
    opensec,     // "Load section file", before Load section
    savesec,     // "Save section", before Save section
    importpic,   // "Import picture", before a frame's "Import picture…"
};
inline constexpr std::size_t kFileDialogCount = 5;

// What the import dialog starts with: a file chosen in the dialog itself, a file dropped onto a
// frame, or a picture pasted from the clipboard.
struct ImportSource {
    std::string path;                           // UTF-8; empty: none
    std::optional<convert::RgbaImage> picture;  // a pasted picture; takes the place of a path
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Runs the dialog modally. The full path (UTF-8) of the file the user confirmed, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> execute(FileDialog dialog) = 0;

    // Runs the picture import for a slot ("Import picture: start-up logo"), its Browse through
    // the dialog importpic. The converted logo, or nothing when the user cancelled.
    virtual std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) = 0;
};

}  // namespace vantrel::win32
