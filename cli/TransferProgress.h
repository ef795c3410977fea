// SPDX-License-Identifier: MIT
// Progress of download and upload on standard error: the steps the window's caption shows and
// the device library's steps (read, erase, write, verify), each with its running count of bytes
// and a percentage on a terminal, one line each otherwise.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace vantrel::cli {

enum class ProgressDisplay {
    Off,    // --quiet
    Lines,  // standard error is no terminal: each step's line once, as it ended
    Live,   // a terminal: each step's line rewritten in place as its count runs
};

// The display for a command run with standard error on a terminal or not, and with --quiet.
ProgressDisplay ProgressDisplayFor(bool errIsTerminal, bool quiet);

class TransferProgress {
public:
    // While it lives (and `display` is not Off) it hears the device library's progress; one
    // display at a time.
    TransferProgress(std::ostream& err, ProgressDisplay display);
    // As above, Live when `enabled`, otherwise Off.
    TransferProgress(std::ostream& err, bool enabled)
        : TransferProgress(err, enabled ? ProgressDisplay::Live : ProgressDisplay::Off) {}
    ~TransferProgress();
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

    // One step of the transfer, as the window's caption names it ("Reading NVM entry ...").
    void step(const std::string& caption);

    // The device library's progress (gbp_step, done of total).
    void device(std::int32_t step, std::uint32_t done, std::uint32_t total);

    // The end of a transfer that completed: `verb` is "read" or "written".
    void finished(std::uint32_t bytes, const char* verb);

    // Ends the line of the running step, if any, so that a message can follow on a line of its
    // own. Called before every message the command-line tool writes.
    static void EndLineOfActive();

private:
    void endLine();
    void show();

    std::ostream& m_err;
    ProgressDisplay m_display;
    std::string m_line;    // the running step's line without its count; empty: no step running
    std::string m_count;   // its count
    bool m_shown = false;  // Live: part of the line is on the terminal
};

}  // namespace vantrel::cli
