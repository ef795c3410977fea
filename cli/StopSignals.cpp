// Deferring the stop signals with the thread's signal mask: a blocked signal stays pending
// without interrupting the serial line's reads and writes, and is taken back with sigtimedwait.
#include "cli/StopSignals.h"

#include <pthread.h>

#include <ctime>

namespace vantrel::cli {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

StopSignalDeferral::~StopSignalDeferral() {
    end();
}

void StopSignalDeferral::begin() {
    if (m_active) {
        return;
    }
    const sigset_t set = StopSet();
    m_active = ::pthread_sigmask(SIG_BLOCK, &set, &m_previous) == 0;
}

void StopSignalDeferral::end() {
    if (!m_active) {
        return;
    }
    m_active = false;
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (int signal : kStopSignals) {
        if (sigismember(&pending, signal) != 1) {
            continue;
        }
        if (m_received == 0) {
            m_received = signal;
        }
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        const timespec now{0, 0};
        // Standard signals do not queue: one wait takes the signal however often it came.
        ::sigtimedwait(&one, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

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
