// What the operations need of the person at the screen: the four file dialogs and the message
// boxes. The window implements it with Qt's dialogs; tests and the command-line tool script it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vantrel {

enum class FileDialog {
    openpic,     // "Load picture", run by Load BMP
    savepicdlg,  // "Save file", run by Save BMP
    opensec,     // "Load section file", run by Load section
    savesec,     // "Save section", run by Save section
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Runs the dialog modally. The full path of the file the user confirmed, or nothing when
    // the user cancelled.
    virtual std::optional<std::string> execute(FileDialog dialog) = 0;

    // A modal box with the text, the title, one OK button and no icon; returns once it is closed.
    virtual void messageBox(const std::string& text, const std::string& title) = 0;

    // The error box for a failure that ended a handler: title "Vantrel", stop icon, OK button.
    // `text` already carries its full stop (ErrorBoxText).
    virtual void errorBox(const std::string& text) = 0;
};

// Runs one click handler. An exception that ends it is shown in the error box and goes no
// further; the result tells whether the handler ran to its end.
bool RunHandler(UserInterface& ui, const std::function<void()>& handler);

}  // namespace vantrel
