// SPDX-License-Identifier: MIT
// The serving loop: SLIP in, faults and pacing, SLIP out.
#include "Server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>

#include "Protocol.h"

namespace gbp::emulator {
namespace {

using Clock = std::chrono::steady_clock;
// One byte on the line: start bit, 8 data bits, stop bit at 115,200 baud.
constexpr auto kByteTime = std::chrono::nanoseconds(10'000'000'000LL / 115200);
// Paced output leaves in slices this large, each when the line would have sent it.
constexpr std::size_t kPaceSlice = 16;

void MakeRaw(int fd) {
    // Raw 8N1 at 115,200: CLOCAL ignores modem lines, CREAD enables receiving, CRTSCTS is cleared
    // to drop hardware flow control, and VMIN = VTIME = 0 makes read return at once with whatever
    // is there.
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        throw std::runtime_error("not a terminal");
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        throw std::runtime_error("cannot set the line up");
    }
}

void SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    // Reads and writes then return EAGAIN instead of waiting; poll does the waiting.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Writes everything, waiting up to 2 s for a reader that has stopped reading.
void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    // On EAGAIN, EINTR or a zero write it polls up to 50 ms for room and retries; another error,
    // or the deadline, drops whatever is left.
    while (!bytes.empty() && Clock::now() < deadline) {
        const ssize_t sent = ::write(fd, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 50);
        }
    }
}

// Per-line state: the SLIP decoder keeps partial frames across reads, the seeded engine drives
// faults, and the two times track when each direction of the paced line is free. It holds
// references, so responder and options must outlive it.
class Session {
public:
    Session(int fd, const Responder& responder, const ServeOptions& options)
        : m_fd(fd), m_responder(responder), m_options(options), m_random(options.seed) {}

    void receive(std::span<const std::uint8_t> bytes) {
        // With pacing, byte i of what was just read arrives when the line would have carried it.
        const auto start = std::max(Clock::now(), m_receiveLineFree);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // push returns true only on the byte that completes a frame.
            if (!m_decoder.push(bytes[i])) {
                continue;
            }
            if (m_options.pace) {
                // A byte takes 86,805 ns, so a frame ending at index 9 is handled 868 µs after
                // start.
                std::this_thread::sleep_until(start + kByteTime * static_cast<long>(i + 1));
            }
            handle(m_decoder.frame());
        }
        if (m_options.pace) {
            m_receiveLineFree = start + kByteTime * static_cast<long>(bytes.size());
        }
    }

private:
    bool roll(unsigned percent) {
        // Plain modulo of the engine's output: the same seed gives the same faults everywhere.
        return percent > 0 && m_random() % 100 < percent;
    }

    void note(const char* what, std::span<const std::uint8_t> frame) {
        if (m_options.log == nullptr) {
            return;
        }
        // Bytes 1 and 2 of the frame are logged as command and sequence; −1 marks a frame too
        // short to hold them.
        const int command = frame.size() > 1 ? frame[1] : -1;
        const int sequence = frame.size() > 2 ? frame[2] : -1;
        std::fprintf(m_options.log, "gbp-emulator: %s frame (command %d, sequence %d)\n", what,
                     command, sequence);
        std::fflush(m_options.log);
    }

    void handle(const std::vector<std::uint8_t>& frame) {
        ++m_frames;
        // The count includes silent frames: with silentAfter 3, frames 1 to 3 go on and every
        // later one is ignored.
        if (m_options.silentAfter && m_frames > *m_options.silentAfter) {
            note("silent, ignored", frame);
            return;
        }
        // A dropped frame never reaches the responder, so the device state does not change either.
        if (roll(m_options.dropPercent)) {
            note("dropped", frame);
            return;
        }
        std::optional<std::vector<std::uint8_t>> answer = m_responder(frame);
        // An empty answer is treated like none.
        if (!answer || answer->empty()) {
            return;
        }
        if (roll(m_options.corruptPercent)) {
            (*answer)[m_random() % answer->size()] ^=
                static_cast<std::uint8_t>(1u << (m_random() % 8));
            note("corrupted the answer to", frame);
        }
        if (m_options.delay.count() > 0) {
            // The delay blocks the loop, so input arriving meanwhile waits in the descriptor.
            std::this_thread::sleep_for(m_options.delay);
        }
        send(SlipEncode(*answer));
    }

    void send(const std::vector<std::uint8_t>& bytes) {
        if (!m_options.pace) {
            WriteAll(m_fd, bytes);
            return;
        }
        // Each slice of up to 16 bytes is written when the line would have finished sending it: a
        // 40-byte answer leaves in slices at 1.39, 2.78 and 3.47 ms.
        auto lineFree = std::max(Clock::now(), m_sendLineFree);
        for (std::size_t at = 0; at < bytes.size(); at += kPaceSlice) {
            const std::size_t count = std::min(kPaceSlice, bytes.size() - at);
            lineFree += kByteTime * static_cast<long>(count);
            std::this_thread::sleep_until(lineFree);
            WriteAll(m_fd, std::span(bytes).subspan(at, count));
        }
        // Carried forward so consecutive answers do not overlap on the emulated line.
        m_sendLineFree = lineFree;
    }

    int m_fd;
    const Responder& m_responder;
    const ServeOptions& m_options;
    std::mt19937 m_random;
    SlipDecoder m_decoder;
    unsigned long m_frames = 0;
    Clock::time_point m_receiveLineFree{};
    Clock::time_point m_sendLineFree{};
};

}  // namespace

Pty OpenPty() {
    Pty pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY);
    // ClosePty on partial failure closes only descriptors already opened, since both start at −1.
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        ClosePty(pty);
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    char name[128];
    if (ptsname_r(pty.master, name, sizeof name) != 0) {
        ClosePty(pty);
        throw std::runtime_error("cannot name the pseudo-terminal");
    }
    pty.slavePath = name;
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slave < 0) {
        ClosePty(pty);
        throw std::runtime_error("cannot open " + pty.slavePath);
    }
    // posix_openpt accepts only O_RDWR and O_NOCTTY, so close-on-exec is set on the master
    // separately.
    fcntl(pty.master, F_SETFD, FD_CLOEXEC);
    // Line settings belong to the slave side; the master is made non-blocking for Serve's reads.
    MakeRaw(pty.slave);
    SetNonBlocking(pty.master);
    return pty;
}

void ClosePty(Pty& pty) {
    if (pty.slave >= 0) {
        ::close(pty.slave);
    }
    if (pty.master >= 0) {
        ::close(pty.master);
    }
    // Resetting both to −1 makes a second call harmless.
    pty.slave = pty.master = -1;
}

int OpenSerialDevice(const std::string& path) {
    // O_NONBLOCK keeps open from waiting for a carrier before CLOCAL is set.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    try {
        MakeRaw(fd);
    } catch (const std::exception& e) {
        ::close(fd);
        throw std::runtime_error(path + ": " + e.what());
    }
    // Discards bytes left in either direction from before the port was set up.
    tcflush(fd, TCIOFLUSH);
    return fd;
}

void Serve(int fd, const Responder& responder, const ServeOptions& options,
           const std::atomic<bool>& stop) {
    Session session(fd, responder, options);
    std::vector<std::uint8_t> buffer(8192);
    while (!stop.load()) {
        pollfd pfd{fd, POLLIN, 0};
        // The 100 ms timeout is what bounds how long a set stop goes unnoticed.
        const int ready = ::poll(&pfd, 1, 100);
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            session.receive(std::span(buffer).first(static_cast<std::size_t>(got)));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // A port with nobody on the other end may report errors or hang-ups; wait rather
            // than spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

}  // namespace gbp::emulator
