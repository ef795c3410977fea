// Message lines of the command-line tool.
#include "cli/CliUserInterface.h"

#include "cli/TransferProgress.h"
#include "gbp/gbp.h"

namespace vantrel::cli {

void CliUserInterface::messageBox(const std::string& text, const std::string&) {
    m_failed = true;
    report(text);
    // A device box follows the library call that failed, so the library still holds its cause:
    // which port, which device and why.
    if (const char* cause = ::GBPLastErrorText(); cause != nullptr && cause[0] != '\0') {
        report(cause);
    }
}

void CliUserInterface::errorBox(const std::string& text) {
    m_failed = true;
    report(text);
}

void CliUserInterface::report(const std::string& text) {
    TransferProgress::EndLineOfActive();
    m_errors << "vantrel-cli: " << text << '\n' << std::flush;
}

}  // namespace vantrel::cli
