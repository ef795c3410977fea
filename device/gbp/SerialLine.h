// SPDX-License-Identifier: MIT
// The host's end of the serial line: a port opened raw at 115,200 baud 8N1 for this process
// alone, with deadlines on every read and write, given back as it was found. SerialLine.cpp
// serves POSIX terminals, SerialLineWin32.cpp Windows COM ports; CMake builds one of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace gbp {

using Clock = std::chrono::steady_clock;

// Why a line could not be opened: the step that failed and the system's error number (errno,
// or GetLastError() on Windows).
struct OpenFailure {
    enum class Step { Open, NotATerminal, Busy, Setup };
    Step step = Step::Open;
    int error = 0;
};

class SerialLine {
public:
    // The line on `path` set up raw, with waiting input dropped, held exclusively (TIOCEXCL
    // and an advisory flock; on Windows the port's own sharing rule) until it is destroyed.
    // Nothing, with `failure` set, when the path cannot be opened, is not a terminal, is in use or
    // cannot be set up. Never waits.
    static std::unique_ptr<SerialLine> open(const std::string& path, OpenFailure& failure);
    // Restores the settings the port had, lifts the exclusive use and closes it.
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Sends all bytes; false when the line fails or is still blocked at the deadline.
    bool write(std::span<const std::uint8_t> bytes, Clock::time_point deadline);
    // Waits until some bytes are in or the deadline passes; returns how many were stored
    // into `buffer` (0 at the deadline or when the line has failed).
    std::size_t read(std::span<std::uint8_t> buffer, Clock::time_point deadline);
    // Waits for sent bytes to leave.
    void drain();
    // The error number of the last read or write the system refused (EIO when an adapter is
    // pulled out; a GetLastError() code on Windows), or 0.
    int failure() const { return m_failure; }

private:
#ifdef _WIN32
    using Handle = void*;  // a HANDLE
#else
    using Handle = int;
#endif
    // The port's own settings, kept while the port is ours (exclusive, and set up by us); each
    // backend defines what they are.
    struct Saved;

    explicit SerialLine(Handle handle);
    Handle m_handle;
    int m_failure = 0;
    std::unique_ptr<Saved> m_saved;
};

}  // namespace gbp
