// SPDX-License-Identifier: MIT
// Child-process control of gbp-emulator for the tests.
#include "tests/support/EmulatorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gbp::testing {

const char* EmulatorProgram() {
    // The path is fixed at build time by GBP_EMULATOR_PATH.
    return GBP_EMULATOR_PATH;
}

EmulatorProcess::EmulatorProcess(const std::filesystem::path& store,
                                 const std::vector<std::string>& options) {
    // The log sits beside the store with ".log" appended to its full name: store.bin gives
    // store.bin.log.
    m_logPath = store;
    m_logPath += ".log";
    std::vector<std::string> args = {EmulatorProgram(), "--pty", "--store", store.string()};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_pid = fork();
    if (m_pid == 0) {
        // In the child stdout goes to the pipe for the "serving on" line and stderr to the log
        // file.
        const int log = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out[1], STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be the program's full path; _exit(127) ends
        // a child whose exec failed without running the parent's exit handlers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end, so read returns 0 once the child closes stdout or
    // exits, ending the loop early.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{out[0], POLLIN, 0};
        // Polling in 100 ms steps lets the loop check the 5 s deadline while the emulator is
        // silent.
        if (poll(&pfd, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    const std::string prefix = "gbp-emulator: serving on ";
    if (line.rfind(prefix, 0) != 0 || line.back() != '\n') {
        // Stopping before the throw reaps the child, since no destructor runs for an object whose
        // constructor threw.
        stop();
        throw std::runtime_error("the emulator did not come up: '" + line + "' " + log());
    }
    // Drops the prefix and the trailing newline: "gbp-emulator: serving on /dev/pts/3\n" gives
    // "/dev/pts/3".
    m_port = line.substr(prefix.size(), line.size() - prefix.size() - 1);
}

EmulatorProcess::~EmulatorProcess() {
    stop();
}

std::string EmulatorProcess::log() const {
    std::ifstream in(m_logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int EmulatorProcess::stop() {
    // After a stop m_pid is -1, so a later call from the destructor sends no signal and returns
    // -1.
    if (m_pid <= 0) {
        return -1;
    }
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A child ended by the signal itself did not exit normally and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gbp::testing
