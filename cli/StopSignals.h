// SPDX-License-Identifier: MIT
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
    int m_heldBefore = 0;  // the system's record of what was held already at begin()
};

namespace detail {

// Starts holding the stop signals back; `heldBefore` records what ReleaseStops() must leave
// held. False when they cannot be held.
bool HoldStops(int& heldBefore);
// Takes back every stop that arrived while held and stops holding them; returns the first
// (SIGTERM before SIGINT before SIGHUP), or 0.
int ReleaseStops(int heldBefore);

}  // namespace detail

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);

}  // namespace vantrel::cli
