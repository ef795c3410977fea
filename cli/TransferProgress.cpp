// SPDX-License-Identifier: MIT
// Progress lines of vantrel-cli's device commands.
#include "cli/TransferProgress.h"

#include <exception>

#include "gbp/gbp.h"

namespace vantrel::cli {

namespace {

// The one instance whose constructor last registered with the device library, or null; the
// destructor and EndLineOfActive go by it.
TransferProgress* g_active = nullptr;

// Passes the device library's C callback on to the TransferProgress that the constructor gave as
// its context.
void HearDevice(void* context, std::int32_t step, std::uint32_t done, std::uint32_t total) {
    static_cast<TransferProgress*>(context)->device(step, done, total);
}

std::string Percent(std::uint32_t done, std::uint32_t total) {
    // A total of 0 counts as done. The product is taken in 64 bits because done × 100 would pass
    // 2^32 once done is over about 42.9 million.
    const std::uint64_t percent = total == 0 ? 100 : std::uint64_t{done} * 100 / total;
    return std::to_string(percent) + " %";
}

}  // namespace

ProgressDisplay ProgressDisplayFor(bool errIsTerminal, bool quiet) {
    if (quiet) {
        return ProgressDisplay::Off;
    }
    return errIsTerminal ? ProgressDisplay::Live : ProgressDisplay::Lines;
}

TransferProgress::TransferProgress(std::ostream& err, ProgressDisplay display)
    : m_err(err), m_display(display) {
    // Off registers nothing, so device progress goes unheard and g_active keeps whatever it held.
    if (m_display != ProgressDisplay::Off) {
        g_active = this;
        ::GBPSetProgressHandler(&HearDevice, this);
    }
}

TransferProgress::~TransferProgress() {
    // Only the active instance unregisters, so an instance that was never active, or that a newer
    // one replaced, leaves the newer handler in place.
    if (g_active == this) {
        ::GBPSetProgressHandler(nullptr, nullptr);
        g_active = nullptr;
        try {
            endLine();
        } catch (const std::exception&) {
            // A stream that fails at the very end has nothing more to be told.
        }
    }
}

void TransferProgress::step(const std::string& caption) {
    if (m_display == ProgressDisplay::Off) {
        return;
    }
    // The previous step's line is closed first, so each step gets a line of its own.
    endLine();
    m_line = "vantrel-cli: " + caption;
    show();
}

void TransferProgress::device(std::int32_t step, std::uint32_t done, std::uint32_t total) {
    if (m_display == ProgressDisplay::Off) {
        return;
    }
    // The check after a write has no caption of its own: it is a line of its own here.
    if (step == GBP_STEP_VERIFY && done == 0) {
        endLine();
        m_line = "vantrel-cli: Verifying NVM entry ...";
    }
    // Device progress that arrives while no step is running is dropped.
    if (m_line.empty()) {
        return;
    }
    // Example: 512 of 2216 bytes shows as "512 of 2216 bytes (23 %)", since 51200 / 2216 truncates
    // to 23; the other steps show only the percentage.
    if (step == GBP_STEP_READ || step == GBP_STEP_WRITE) {
        m_count = std::to_string(done) + " of " + std::to_string(total) + " bytes (" +
                  Percent(done, total) + ")";
    } else {
        m_count = Percent(done, total);
    }
    show();
}

void TransferProgress::finished(std::uint32_t bytes, const char* verb) {
    if (m_display == ProgressDisplay::Off) {
        return;
    }
    endLine();
    m_err << "vantrel-cli: " << bytes << " bytes " << verb << ", NVM entry 1/3\n" << std::flush;
}

void TransferProgress::EndLineOfActive() {
    if (g_active != nullptr) {
        g_active->endLine();
    }
}

void TransferProgress::show() {
    // In Lines mode nothing is printed while a step runs; its line appears once, with its last
    // count, in endLine.
    if (m_display != ProgressDisplay::Live) {
        return;
    }
    // Back to the line's start, the line, and the rest of the terminal line cleared.
    m_err << '\r' << m_line << (m_count.empty() ? "" : " ") << m_count << "\x1b[K" << std::flush;
    m_shown = true;
}

void TransferProgress::endLine() {
    if (m_line.empty()) {
        return;
    }
    if (m_display == ProgressDisplay::Live) {
        // The live line is already on the terminal, so only its line break is left to write.
        if (m_shown) {
            m_err << '\n';
        }
    } else {
        m_err << m_line << (m_count.empty() ? "" : " ") << m_count << '\n';
    }
    m_err << std::flush;
    m_line.clear();
    m_count.clear();
    m_shown = false;
}

}  // namespace vantrel::cli
