// Progress lines of vantrel-cli's device commands.
#include "cli/TransferProgress.h"

namespace vantrel::cli {

void TransferProgress::step(const std::string& caption) {
    if (!m_enabled) {
        return;
    }
    m_err << "vantrel-cli: " << caption << '\n' << std::flush;
}

void TransferProgress::finished(std::uint32_t bytes, const char* verb) {
    if (!m_enabled) {
        return;
    }
    m_err << "vantrel-cli: " << bytes << " bytes " << verb << ", NVM entry 1/3\n" << std::flush;
}

}  // namespace vantrel::cli
