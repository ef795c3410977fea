// The command-line tool's boxes: every box the window would show becomes one line on standard
// error.
#pragma once

#include <ostream>
#include <string>

#include "editor/UserInterface.h"

namespace vantrel::cli {

class CliUserInterface : public UserInterface {
public:
    explicit CliUserInterface(std::ostream& errors) : m_errors(errors) {}

    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;

    // Writes one message line, as the window would show it in a box or its caption.
    void report(const std::string& text);

    // Whether a box has been shown since the start: the device's "Error" box or the error box.
    bool failed() const { return m_failed; }

private:
    std::ostream& m_errors;
    bool m_failed = false;
};

}  // namespace vantrel::cli
