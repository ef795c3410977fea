// SPDX-License-Identifier: MIT
// The file dialogs' titles and filters, written once for every front end.
#include "editor/FileDialogDesign.h"

namespace vantrel {

// The designs are function-local statics, built once on first use and initialised thread-safely by
// the language. The returned references therefore stay valid for the rest of the program.
const FileDialogDesign& DesignOf(FileDialog dialog) {
    // The first filter joins every pattern listed after it and adds *.ico, *.emf and *.wmf, which
    // have no filter of their own.
    static const FileDialogDesign openpic{"Load picture",
                                          {{"All (*.dib;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)",
                                            "*.dib;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"},
                                           {"Device Independent Bitmap (*.dib)", "*.dib"},
                                           {"JPEG Image File (*.jpg)", "*.jpg"},
                                           {"JPEG Image File (*.jpeg)", "*.jpeg"},
                                           {"Bitmaps (*.bmp)", "*.bmp"}},
                                          "bmp",
                                          false,
                                          true};
    static const FileDialogDesign savepicdlg{
        "Save file", {{"Bitmaps (*.bmp)", "*.bmp"}}, "bmp", true, true};
    static const FileDialogDesign opensec{
        "Load section file",
        {{"Section 01-03 (Logos)", "01-03.sec"}, {"Sections", "*.sec"}, {"Any file", "*.*"}},
        "",
        false,
        false};
    // This copies opensec's filters, so both section dialogs list the same three; opensec is
    // declared first, so it is built first.
    static const FileDialogDesign savesec{"Save section", opensec.filters, "", true, false};
    // savesec only breaks out of the switch, so it and any value outside the four enumerators both
    // reach the return below.
    switch (dialog) {
        case FileDialog::openpic:
            return openpic;
        case FileDialog::savepicdlg:
            return savepicdlg;
        case FileDialog::opensec:
            return opensec;
        case FileDialog::savesec:
            break;
    }
    return savesec;
}

}  // namespace vantrel
