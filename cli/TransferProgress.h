// Progress of download and upload on standard error: the steps the window's caption shows,
// then the number of bytes moved.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace vantrel::cli {

class TransferProgress {
public:
    // Writes nothing at all unless `enabled` (standard error is a terminal and no --quiet).
    TransferProgress(std::ostream& err, bool enabled) : m_err(err), m_enabled(enabled) {}

    // One step of the transfer, as the window's caption names it ("Reading NVM entry ...").
    void step(const std::string& caption);

    // The end of a transfer that completed: `verb` is "read" or "written".
    void finished(std::uint32_t bytes, const char* verb);

private:
    std::ostream& m_err;
    bool m_enabled;
};

}  // namespace vantrel::cli
