// SPDX-License-Identifier: MIT
// The window's four file dialogs as its design gives them: their titles, filters, default
// extensions and which of them preview a picture. Each window front end shows them with its own
// toolkit.
#pragma once

#include <utility>
#include <vector>

namespace vantrel {

enum class FileDialog {
    openpic,     // "Load picture", before Load BMP
    savepicdlg,  // "Save file", before Save BMP
    opensec,     // "Load section file", before Load section
    savesec,     // "Save section", before Save section
};

struct FileDialogDesign {
    const char* title;
    // Each filter: the description the user reads, then the patterns it stands for, separated
    // by ';' ("*.*" is any file).
    std::vector<std::pair<const char*, const char*>> filters;
    const char* defaultExtension;  // added to a name typed without one; empty: none
    bool save;                     // a save dialog, else an open dialog
    bool preview;                  // shows the picture under the cursor
};

const FileDialogDesign& DesignOf(FileDialog dialog);

}  // namespace vantrel
