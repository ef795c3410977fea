// Message lines of the command-line tool.
#include "cli/Messages.h"

#include "cli/TransferProgress.h"

namespace vantrel::cli {

void Messages::report(const std::string& text) {
    TransferProgress::EndLineOfActive();
    m_errors << "vantrel-cli: " << text << '\n' << std::flush;
}

void Messages::failed(const Error& error) {
    m_failed = true;
    report(ErrorBoxText(error.what()));
    details(error);
}

void Messages::transferFailed(const Error& error) {
    m_failed = true;
    report(error.what());
    details(error);
}

void Messages::details(const Error& error) {
    if (!error.details().empty()) {
        report(error.details());
    }
}

}  // namespace vantrel::cli
