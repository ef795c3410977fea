// What the operations need of the person at the screen besides the caption: the message boxes.
// The window shows them with Qt; the command-line tool writes them as lines; tests record them.
#pragma once

#include <functional>
#include <string>

namespace vantrel {

class UserInterface {
public:
    virtual ~UserInterface() = default;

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
