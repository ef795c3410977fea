// SPDX-License-Identifier: MIT
// The window's file dialogs behind an interface that tests script: the window runs one and
// hands the name the user confirmed to an operation; a cancelled dialog calls nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vantrel::win32 {

enum class FileDialog {
    openpic,     // "Load picture", before Load BMP
    savepicdlg,  // "Save file", before Save BMP
    opensec,     // "Load section file", before Load section
    savesec,     // "Save section", before Save section
    importpic,   // "Import picture", before a frame's "Import picture…"
};
inline constexpr std::size_t kFileDialogCount = 5;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Runs the dialog modally. The full path (UTF-8) of the file the user confirmed, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> execute(FileDialog dialog) = 0;
};

}  // namespace vantrel::win32
