// SPDX-License-Identifier: MIT
// Deferring a stop on Windows: while deferred, a console handler takes Ctrl+C, Ctrl+Break and
// the console's closing, and records them as SIGINT and SIGTERM, so that the write goes on.
#include <windows.h>

#include <atomic>

#include "cli/StopSignals.h"

namespace vantrel::cli {
namespace {

std::atomic<int> g_received{0};

BOOL WINAPI HoldStop(DWORD event) {
    int expected = 0;
    g_received.compare_exchange_strong(expected, event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    // Windows ends the process once the handler of a closing console returns, so that one is
    // held off as long as the write may take.
    if (event == CTRL_CLOSE_EVENT) {
        ::Sleep(60000);
    }
    return TRUE;
}

}  // namespace

namespace detail {

bool HoldStops(int&) {
    g_received = 0;
    return ::SetConsoleCtrlHandler(HoldStop, TRUE) != 0;
}

int ReleaseStops(int) {
    ::SetConsoleCtrlHandler(HoldStop, FALSE);
    return g_received.exchange(0);
}

}  // namespace detail

const char* StopSignalName(int signal) {
    return signal == SIGINT ? "Ctrl+C" : signal == SIGTERM ? "a stop request" : "a signal";
}

}  // namespace vantrel::cli
