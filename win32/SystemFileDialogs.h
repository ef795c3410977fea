// SPDX-License-Identifier: MIT
// The file dialogs as the system's open and save dialogs, with the design's titles, filters and
// default extensions (the two picture dialogs show the picture under the cursor), and the
// import dialog with the options of the last import, kept per user.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "win32/FileDialogs.h"
#include "win32/ImportDialog.h"

namespace vantrel::win32 {

// Resource numbers of the picture dialogs' preview: the template added to the system dialog and
// the control inside it that shows the picture.
inline constexpr int kPreviewTemplate = 100;
inline constexpr int kPreviewControl = 101;

class SystemFileDialogs : public FileDialogs {
public:
    void setOwner(HWND owner) { m_owner = owner; }

    std::optional<std::string> execute(FileDialog dialog) override;
    std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) override;

private:
    // What a dialog opens with the next time: the last file name and filter entry confirmed.
    struct Remembered {
        std::wstring fileName;
        DWORD filterIndex = 1;
        std::wstring folder;  // where it opens when no file name is remembered; empty: anywhere
    };

    HWND m_owner = nullptr;
    std::array<Remembered, kFileDialogCount> m_remembered{};
    std::optional<ImportSettings> m_importSettings;  // read at the first import
};

}  // namespace vantrel::win32
