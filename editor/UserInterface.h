// SPDX-License-Identifier: MIT
// What the operations need of the person at the screen besides the caption: the message boxes.
// The window shows them with Qt; the command-line tool writes them as lines; tests record them.
#pragma once

#include <functional>
#include <optional>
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

// One handler at a time for a window. A modal box or a status text lets the window's events
// through while a handler runs; a click that slips in then must not start a second handler on
// the state the first one is still changing.
class HandlerGate {
public:
    bool running() const { return m_running; }

    // Runs `handler` through RunHandler unless a handler runs already. Whether it ran at all
    // (not whether it succeeded): the window shows its state again after each one that ran.
    bool run(UserInterface& ui, const std::function<void()>& handler);

    // A dialog that asks for a file, then, when the user confirmed one, `operation` on it: each
    // as a handler of its own.
    void runWithFile(UserInterface& ui, const std::function<std::optional<std::string>()>& ask,
                     const std::function<void(const std::string&)>& operation,
                     const std::function<void()>& ranOne);

private:
    bool m_running = false;
};

}  // namespace vantrel
