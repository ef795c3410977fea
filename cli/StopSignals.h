// SIGINT, SIGTERM and SIGHUP held back while the device's logo entry is erased and not yet
// written again, so that stopping vantrel-cli never leaves the device half-written.
#pragma once

#include <csignal>

namespace vantrel::cli {

class StopSignalDeferral {
public:
    StopSignalDeferral() = default;
    ~StopSignalDeferral();
    StopSignalDeferral(const StopSignalDeferral&) = delete;
    StopSignalDeferral& operator=(const StopSignalDeferral&) = delete;

    // Blocks the three signals in the calling thread; they wait until end().
    void begin();
    // Takes back every one of the three that arrived since begin(), then restores the signal
    // mask. Does nothing without a begin().
    void end();

    // The signal that arrived while deferred (SIGTERM before SIGINT before SIGHUP when several
    // did), or 0.
    int received() const { return m_received; }

private:
    bool m_active = false;
    int m_received = 0;
    sigset_t m_previous{};
};

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);

}  // namespace vantrel::cli
