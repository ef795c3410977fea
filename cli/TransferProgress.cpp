// Progress lines of vantrel-cli's device commands.
#include "cli/TransferProgress.h"

#include "editor/EditorState.h"

namespace vantrel::cli {

void TransferProgress::step(const std::string& caption) {
    // The caption going back to the title marks the end, not a step.
    if (!m_enabled || caption == WindowTitle || caption == kInvalidFormatCaption) {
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
