// The host's end of the serial line: a tty opened raw at 115,200 baud 8N1, with deadlines on
// every read and write.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace gbp {

using Clock = std::chrono::steady_clock;

class SerialLine {
public:
    // The line on `path` set up raw, with waiting input dropped; nothing when the path cannot
    // be opened or is not a terminal.
    static std::unique_ptr<SerialLine> open(const std::string& path);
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

private:
    explicit SerialLine(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace gbp
