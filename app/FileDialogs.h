// The window's four file dialogs, behind an interface that tests script. The window runs a
// dialog and passes the confirmed name to an operation; a cancelled dialog calls nothing.
#pragma once

#include <optional>
#include <string>

namespace vantrel::app {

enum class FileDialog {
    openpic,     // "Load picture", before Load BMP
    savepicdlg,  // "Save file", before Save BMP
    opensec,     // "Load section file", before Load section
    savesec,     // "Save section", before Save section
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Runs the dialog modally. The full path of the file the user confirmed, or nothing when
    // the user cancelled.
    virtual std::optional<std::string> execute(FileDialog dialog) = 0;
};

}  // namespace vantrel::app
