// SPDX-License-Identifier: MIT
// Runs gbp-emulator as a child process on a fresh pseudo-terminal and stops it again.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gbp::testing {

// The gbp-emulator program of this build.
const char* EmulatorProgram();

class EmulatorProcess {
public:
    // Starts `gbp-emulator --pty --store STORE OPTIONS...` and waits for its "serving on" line;
    // its stderr goes to a file beside the store. Throws std::runtime_error when it does not
    // come up within 5 s.
    EmulatorProcess(const std::filesystem::path& store, const std::vector<std::string>& options);
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // The pseudo-terminal the emulator serves on, e.g. /dev/pts/3.
    const std::string& port() const { return m_port; }
    // What the emulator wrote to stderr so far: one line per injected fault.
    std::string log() const;
    // Sends SIGTERM and waits; the exit status, or -1 when it did not exit normally.
    int stop();

private:
    pid_t m_pid = -1;
    std::string m_port;
    std::filesystem::path m_logPath;
};

}  // namespace gbp::testing
