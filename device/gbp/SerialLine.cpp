// SPDX-License-Identifier: MIT
// Raw termios access to the serial line. libserialport 0.1.1 is not used: its
// sp_get_port_by_name() insists on a /sys/class/tty entry for the port and fails with ENOENT
// for pseudo-terminals and for symlinks to them, which is where the device emulator lives, and
// it offers no other way to make an sp_port.
#include "SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace gbp {

struct SerialLine::Saved {
    termios settings;
};

namespace {

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

SerialLine::SerialLine(Handle handle) : m_handle(handle) {}

std::unique_ptr<SerialLine> SerialLine::open(const std::string& path, OpenFailure& failure) {
    // O_NONBLOCK: a modem port without carrier must not hold open() up.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = {OpenFailure::Step::Open, errno};
        return nullptr;
    }
    std::unique_ptr<SerialLine> line(new SerialLine(fd));
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        failure = {OpenFailure::Step::NotATerminal, errno};
        return nullptr;
    }
    // TIOCEXCL keeps other users' programs out but not root's; the advisory lock catches every
    // program that asks for one, root's included, and another link of this library.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failure = {OpenFailure::Step::Busy, errno};
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    line->m_saved = std::make_unique<Saved>(Saved{tio});
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0 ||
        tcsetattr(fd, TCSANOW, &tio) != 0) {
        failure = {OpenFailure::Step::Setup, errno};
        return nullptr;
    }
    tcflush(fd, TCIFLUSH);
    return line;
}

SerialLine::~SerialLine() {
    if (m_saved) {
        tcsetattr(m_handle, TCSANOW, &m_saved->settings);
        // The exclusive flag belongs to the terminal, not to this descriptor: it would outlive
        // the close while someone else (the emulator, a getty) keeps the terminal open.
        ::ioctl(m_handle, TIOCNXCL);
    }
    ::close(m_handle);
}

bool SerialLine::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::write(m_handle, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_failure = errno;
            return false;
        }
        pollfd pfd{m_handle, POLLOUT, 0};
        const int waited = ::poll(&pfd, 1, RemainingMs(deadline));
        if (waited == 0 || (waited < 0 && errno != EINTR) ||
            (waited > 0 && (pfd.revents & (POLLERR | POLLNVAL)))) {
            return false;
        }
    }
    return true;
}

std::size_t SerialLine::read(std::span<std::uint8_t> buffer, Clock::time_point deadline) {
    for (;;) {
        const ssize_t got = ::read(m_handle, buffer.data(), buffer.size());
        if (got > 0) {
            return static_cast<std::size_t>(got);
        }
        // In raw mode with VMIN = VTIME = 0 an empty line reads as 0 bytes, not as EAGAIN; a
        // hang-up shows in poll() below.
        const bool retry = got == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        const int left = RemainingMs(deadline);
        if (left == 0) {
            return 0;
        }
        if (!retry) {
            m_failure = errno;
            // A line that has failed or hung up reads as silence until the deadline, so that
            // the caller's timeouts and resends run as they would on a dead cable.
            std::this_thread::sleep_until(deadline);
            return 0;
        }
        pollfd pfd{m_handle, POLLIN, 0};
        const int waited = ::poll(&pfd, 1, left);
        if (waited > 0 && !(pfd.revents & POLLIN)) {
            std::this_thread::sleep_until(deadline);
            return 0;
        }
    }
}

void SerialLine::drain() {
    tcdrain(m_handle);
}

}  // namespace gbp
