// SPDX-License-Identifier: MIT
// Loading the command line's section file through the window's own Load section.
#include "app/StartupFile.h"

#include <filesystem>
#include <system_error>

#include "app/Unit1.h"
#include "app/WindowDialogs.h"

namespace vantrel::app {

namespace {

// The window's dialogs, except that the first Load section dialog confirms one file at once.
class ConfirmedSectionDialog : public WindowDialogs {
public:
    ConfirmedSectionDialog(WindowDialogs& usual, std::string path)
        : m_usual(usual), m_path(std::move(path)) {}

    std::optional<std::string> execute(FileDialog dialog) override {
        if (dialog == FileDialog::opensec && !m_used) {
            m_used = true;
            return m_path;
        }
        return m_usual.execute(dialog);
    }
    std::optional<Logo> editLogo(LogoSlot slot, const Logo& logo) override {
        return m_usual.editLogo(slot, logo);
    }
    std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) override {
        return m_usual.importPicture(slot, source);
    }

private:
    WindowDialogs& m_usual;
    std::string m_path;
    bool m_used = false;
};

}  // namespace

void LoadSectionAtStart(TForm1& window, const std::string& path) {
    // The dialog gives a full path; a relative one is taken from the folder Vantrel started in.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    WindowDialogs& usual = window.windowDialogs();
    ConfirmedSectionDialog dialogs(usual, error ? path : full.string());
    window.setWindowDialogs(dialogs);
    window.loadSection();
    window.setWindowDialogs(usual);
}

}  // namespace vantrel::app
