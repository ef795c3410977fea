// Message lines of the command-line tool.
#include "cli/CliUserInterface.h"

namespace vantrel::cli {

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
