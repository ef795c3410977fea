// SPDX-License-Identifier: MIT
// Deferring the stop signals with the thread's signal mask: a blocked signal stays pending
// without interrupting the serial line's reads and writes, and is taken back with sigtimedwait.
#include <pthread.h>

#include <ctime>
#include <iterator>

#include "cli/StopSignals.h"

namespace vantrel::cli {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t SetOf(int mask) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if ((mask & (1 << i)) != 0) {
            sigaddset(&set, kStopSignals[i]);
        }
    }
    return set;
}

constexpr int kAllStops = (1 << 3) - 1;  // a bit for each of kStopSignals

}  // namespace

namespace detail {

bool HoldStops(int& heldBefore) {
    const sigset_t set = SetOf(kAllStops);
    sigset_t previous;
    if (::pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) {
        return false;
    }
    heldBefore = 0;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (sigismember(&previous, kStopSignals[i]) == 1) {
            heldBefore |= 1 << i;
        }
    }
    return true;
}

int ReleaseStops(int heldBefore) {
    int received = 0;
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (const int signal : kStopSignals) {
        if (sigismember(&pending, signal) != 1) {
            continue;
        }
        if (received == 0) {
            received = signal;
        }
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        const timespec now{0, 0};
        // Standard signals do not queue: one wait takes the signal however often it came.
        ::sigtimedwait(&one, nullptr, &now);
    }
    // Only what begin() blocked is unblocked: a stop signal held before stays held.
    const sigset_t release = SetOf(kAllStops & ~heldBefore);
    ::pthread_sigmask(SIG_UNBLOCK, &release, nullptr);
    return received;
}

}  // namespace detail

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace vantrel::cli
