// The command-line tool's stand-in for the person at the screen: dialogs answer with the paths
// given on the command line, and every box becomes one line on standard error.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "logo/UserInterface.h"

namespace vantrel::cli {

class CliUserInterface : public UserInterface {
public:
    explicit CliUserInterface(std::ostream& errors) : m_errors(errors) {}

    // The next run of `dialog` confirms `path`.
    void willChoose(FileDialog dialog, std::string path) { m_answers[dialog] = std::move(path); }

    std::optional<std::string> execute(FileDialog dialog) override;
    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;

    // Writes one message line, as the window would show it in a box or its caption.
    void report(const std::string& text);

    // Whether a box has been shown since the start: the device's "Error" box or the error box.
    bool failed() const { return m_failed; }

private:
    std::ostream& m_errors;
    std::map<FileDialog, std::string> m_answers;
    bool m_failed = false;
};

}  // namespace vantrel::cli
