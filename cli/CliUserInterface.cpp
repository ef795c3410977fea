// Dialog answers and message lines of the command-line tool.
#include "cli/CliUserInterface.h"

namespace vantrel::cli {

std::optional<std::string> CliUserInterface::execute(FileDialog dialog) {
    const auto answer = m_answers.find(dialog);
    if (answer == m_answers.end()) {
        return std::nullopt;  // nothing was given for it: as if the user cancelled
    }
    std::string path = std::move(answer->second);
    m_answers.erase(answer);
    return path;
}

void CliUserInterface::messageBox(const std::string& text, const std::string&) {
    m_failed = true;
    report(text);
}

void CliUserInterface::errorBox(const std::string& text) {
    m_failed = true;
    report(text);
}

void CliUserInterface::report(const std::string& text) {
    m_errors << "vantrel-cli: " << text << '\n' << std::flush;
}

}  // namespace vantrel::cli
