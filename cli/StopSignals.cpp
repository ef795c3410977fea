// SPDX-License-Identifier: MIT
// Deferring the stop signals: what every system shares, around StopSignalsPosix.cpp's or
// StopSignalsWin32.cpp's holding and releasing.
#include "cli/StopSignals.h"

namespace vantrel::cli {

StopSignalDeferral::~StopSignalDeferral() {
    end();
}

void StopSignalDeferral::begin() {
    if (m_active) {
        return;
    }
    m_active = detail::HoldStops(m_heldBefore);
}

void StopSignalDeferral::end() {
    if (!m_active) {
        return;
    }
    m_active = false;
    const int received = detail::ReleaseStops(m_heldBefore);
    if (m_received == 0) {
        m_received = received;
    }
}

}  // namespace vantrel::cli
