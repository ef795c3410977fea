// SPDX-License-Identifier: MIT
// The window's file dialogs and the operations' message boxes, shown with Qt's own (non-native)
// widgets so that they look and behave the same on every desktop.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "app/WindowDialogs.h"
#include "editor/UserInterface.h"

class QFileDialog;
class QWidget;

namespace vantrel::app {

// The position of a dialog's filter entry as QFileDialog::selectedNameFilter() names it: by
// the description shown ("Sections") or by the whole filter ("Sections (*.sec)"), as Qt
// versions differ in which they report with the patterns hidden; -1 for no entry of `dialog`.
int NameFilterIndex(FileDialog dialog, const QString& selected);

class QtUserInterface : public UserInterface, public WindowDialogs {
public:
    // The dialogs and boxes are modal to `window`, which also owns the dialogs.
    explicit QtUserInterface(QWidget* window);

    std::optional<std::string> execute(FileDialog dialog) override;
    std::optional<Logo> editLogo(LogoSlot slot, const Logo& logo) override;
    std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) override;
    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;
    // The boxes above with the details in their "Show details" part.
    void messageBox(const std::string& text, const std::string& title,
                    const std::string& details) override;
    void errorBox(const std::string& text, const std::string& details) override;

    // The dialog behind `dialog`, made with its title, filters and options on first use.
    QFileDialog& fileDialog(FileDialog dialog);

private:
    // What a dialog opens with the next time: the last file name and filter entry confirmed.
    struct Remembered {
        QString fileName;
        int filterIndex = -1;
    };

    QWidget* m_window;
    std::array<QFileDialog*, 4> m_dialogs{};
    std::array<Remembered, 4> m_remembered{};
};

}  // namespace vantrel::app
