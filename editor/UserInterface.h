// SPDX-License-Identifier: MIT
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

    // The same boxes with `details`, the reason in a sentence of its own, which the box shows on
    // request ("Show details"). An interface without such a part leaves them out: by default
    // these call the boxes above. Empty details show the box alone.
    virtual void messageBox(const std::string& text, const std::string& title,
                            const std::string& details) {
        (void)details;
        messageBox(text, title);
    }
    virtual void errorBox(const std::string& text, const std::string& details) {
        (void)details;
        errorBox(text);
    }
};

// Runs one click handler. An exception that ends it is shown in the error box, with an Error's
// details, and goes no further; the result tells whether the handler ran to its end.
bool RunHandler(UserInterface& ui, const std::function<void()>& handler);

}  // namespace vantrel
