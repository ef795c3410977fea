// SPDX-License-Identifier: MIT
// Whole-file reads and replacing writes on POSIX file descriptors, and the signal handler that
// removes a named temporary file when a stop signal ends the process in the middle of a write.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/FileIo.h"
#include "base/FileIoPlatform.h"

namespace vantrel {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    // Closes now, so that an error of the close itself can be reported.
    std::error_code close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code() : SystemError(errno);
    }

private:
    int m_fd;
};

std::error_code LastError() {
    return SystemError(errno);
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == ENOSPC ? FileError::ShortWrite : LastError();
        }
        if (n == 0) {
            return FileError::ShortWrite;
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// The file a write to `path` should land in: through symbolic links, the file the last one
// names, even when that file does not exist yet (a dangling link is kept and its target created).
// A relative link is read from the link's own folder. A chain longer than kMaxLinks is left
// unresolved, so that the save meets ELOOP itself.
std::string WriteTarget(const std::string& path) {
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return current;
        }
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const std::size_t slash = current.find_last_of('/');
            if (slash != std::string::npos) {
                target = current.substr(0, slash + 1) + target;
            }
        }
        current = std::move(target);
    }
    return path;
}

// Whether a save may replace what `path` names: no error when nothing is there yet or it is a
// regular file this process may open for writing. A folder gives EISDIR, any other kind of file
// (a device, a pipe) EACCES, so that the rename never replaces one. Nothing is changed.
std::error_code CheckReplaceable(const std::string& path) {
    const std::string target = WriteTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        // A missing file is what a save creates; a missing folder shows up in the write.
        return errno == ENOENT ? std::error_code() : LastError();
    }
    if (S_ISDIR(info.st_mode)) {
        return SystemError(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return SystemError(EACCES);
    }
    // The rename would replace a write-protected file in a writable folder; the user protected
    // it, so it is refused as the open for writing of the file itself would be.
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return LastError();
    }
    return file.close();
}

// Anything but a regular file is refused as a folder is, before a byte is read: a pipe, a
// device or a socket says 0 bytes (or never ends), which would read as an empty file.
std::error_code RegularFileOnly(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return SystemError(EISDIR);
    }
    return S_ISREG(info.st_mode) ? std::error_code() : SystemError(EACCES);
}

// Temporary files are hidden beside the file they replace, so that the rename stays on one
// filesystem.
constexpr const char* kTemporaryPrefix = ".vantrel-";

// The signals whose default action would leave a named temporary behind.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> g_unnamedTemporaries{true};

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint8_t random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without randomness the name is merely likelier to be taken; linkat then says EEXIST.
        const auto seed = static_cast<std::uint64_t>(::getpid()) * 2654435761u ^
                          static_cast<std::uint64_t>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<std::uint8_t>(seed >> (8 * i));
        }
    }
    std::string suffix;
    for (const std::uint8_t byte : random) {
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    }
    return suffix;
}

// Blocks SIGINT, SIGTERM and SIGHUP in this thread for its lifetime, so that a named temporary
// is never created or renamed without the cleanup knowing of it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) {
            sigaddset(&held, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &m_saved);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr); }

private:
    sigset_t m_saved{};
};

// The named temporaries that exist right now, for the signal handler. A slot's path is written
// before `used` is set and left alone until `used` is clear again, so the handler reads whole
// paths only.
struct CleanupSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};
CleanupSlot g_cleanupSlots[8];
std::mutex g_cleanupMutex;
int g_cleanupCount = 0;
struct sigaction g_previousActions[std::size(kCleanupSignals)];
bool g_handlerInstalled[std::size(kCleanupSignals)] = {};

extern "C" void RemoveTemporariesThenDie(int signal) {
    for (CleanupSlot& slot : g_cleanupSlots) {
        if (slot.used.load(std::memory_order_acquire)) {
            ::unlink(slot.path);
        }
    }
    // SA_RESETHAND has put the default action back; it ends the process once this returns.
    ::raise(signal);
}

// Registers a named temporary for removal should one of the signals end the process. The
// handler is installed only over the default action: a program that handles or ignores the
// signal itself lets the save finish. Returns the slot, or -1 when none is free.
int HoldForCleanup(const std::string& path) {
    const std::lock_guard lock(g_cleanupMutex);
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < std::size(g_cleanupSlots); ++i) {
        CleanupSlot& slot = g_cleanupSlots[i];
        if (slot.used.load()) {
            continue;
        }
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true, std::memory_order_release);
        if (g_cleanupCount++ == 0) {
            for (std::size_t s = 0; s < std::size(kCleanupSignals); ++s) {
                struct sigaction current {};
                g_handlerInstalled[s] = false;
                if (::sigaction(kCleanupSignals[s], nullptr, &current) != 0 ||
                    current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) {
                    continue;
                }
                struct sigaction action {};
                action.sa_handler = RemoveTemporariesThenDie;
                action.sa_flags = static_cast<int>(SA_RESETHAND);
                sigemptyset(&action.sa_mask);
                g_handlerInstalled[s] =
                    ::sigaction(kCleanupSignals[s], &action, &g_previousActions[s]) == 0;
            }
        }
        return static_cast<int>(i);
    }
    return -1;
}

void ReleaseCleanup(int index) {
    if (index < 0) {
        return;
    }
    const std::lock_guard lock(g_cleanupMutex);
    g_cleanupSlots[index].used.store(false, std::memory_order_release);
    if (--g_cleanupCount == 0) {
        for (std::size_t s = 0; s < std::size(kCleanupSignals); ++s) {
            if (g_handlerInstalled[s]) {
                ::sigaction(kCleanupSignals[s], &g_previousActions[s], nullptr);
                g_handlerInstalled[s] = false;
            }
        }
    }
}

}  // namespace

namespace detail {

std::error_code ReadFileBytes(const std::string& path, std::size_t maxBytes,
                              std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Looked at before the open, so that a device is refused without being opened (opening a
    // terminal or a serial port has effects of its own).
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return LastError();
    }
    if (const std::error_code error = RegularFileOnly(info)) {
        return error;
    }
    // Non-blocking, so that a pipe put in the file's place since cannot hang the window.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return LastError();
    }
    if (::fstat(file.get(), &info) != 0) {
        return LastError();
    }
    if (const std::error_code error = RegularFileOnly(info)) {
        return error;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return SystemError(EFBIG);
    }
    // The size is a lower bound only: files of /proc say 0 and have content. Reading goes on to
    // the end, one byte past maxBytes at most.
    const auto announced = static_cast<std::size_t>(info.st_size);
    std::vector<std::uint8_t> content(std::max<std::size_t>(announced, 1));
    std::size_t done = 0;
    while (done <= maxBytes) {
        if (done == content.size()) {
            // A one-byte read tells the end from more content before the buffer is doubled, so
            // that a large file is not held twice over.
            std::uint8_t probe = 0;
            const ssize_t n = ::read(file.get(), &probe, 1);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            if (n == 0) {
                break;
            }
            content.resize(std::min(maxBytes + 1, content.size() * 2));
            content[done++] = probe;
            continue;
        }
        const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) {
        return SystemError(EFBIG);
    }
    if (done < announced) {
        return FileError::ShortRead;  // the file shrank under us
    }
    if (const std::error_code error = file.close()) {
        return error;
    }
    content.resize(done);
    bytes = std::move(content);
    return {};
}

std::error_code LastSystemError() {
    return SystemError(errno);
}

bool ContainingFolderExists(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace detail

void PendingReplacement::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        const SignalsHeld held;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        ReleaseCleanup(m_cleanupSlot);
        m_cleanupSlot = -1;
    }
    m_target.clear();
}

std::error_code PendingReplacement::prepareFile(const std::string& path,
                                                std::span<const std::uint8_t> bytes) {
    discard();
    if (const std::error_code error = CheckReplaceable(path)) {
        return error;
    }
    const std::string target = WriteTarget(path);
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);

    // The new file's mode: the existing file's, else what a plain create would give.
    mode_t mode = 0;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // An unnamed file vanishes with the process however it ends; it is given a name only for
    // the moment of the rename. Filesystems without O_TMPFILE get a named one, removed by the
    // signal handler should SIGINT, SIGTERM or SIGHUP end the process meanwhile.
    int fd = -1;
    if (g_unnamedTemporaries.load() && ::access("/proc/self/fd", X_OK) == 0) {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return LastError();
        }
    }
    if (fd < 0) {
        std::string temporary = folder + kTemporaryPrefix + "XXXXXX";
        const SignalsHeld held;
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            return LastError();
        }
        m_temporary = std::move(temporary);
        m_cleanupSlot = HoldForCleanup(m_temporary);
    }
    m_fd = fd;
    std::error_code error = WriteAll(m_fd, bytes);
    if (!error && ::fchmod(m_fd, mode) != 0) {
        error = LastError();
    }
    if (!error && ::fsync(m_fd) != 0) {
        error = LastError();
    }
    if (!error && !m_temporary.empty()) {
        Descriptor named(m_fd);
        m_fd = -1;
        error = named.close();
    }
    if (error) {
        discard();
        return error;
    }
    m_target = target;
    return {};
}

std::error_code PendingReplacement::commitFile() {
    if (m_target.empty()) {
        return SystemError(EINVAL);
    }
    std::error_code error;
    if (m_temporary.empty()) {
        error = NameUnnamedFile();
    }
    if (!error) {
        const SignalsHeld held;
        if (::rename(m_temporary.c_str(), m_target.c_str()) == 0) {
            m_temporary.clear();
            ReleaseCleanup(m_cleanupSlot);
            m_cleanupSlot = -1;
        } else {
            error = LastError();
        }
    }
    if (!error && m_fd >= 0) {
        Descriptor unnamed(m_fd);
        m_fd = -1;
        error = unnamed.close();
    }
    discard();
    return error;
}

std::error_code PendingReplacement::commitNewFile() {
    if (m_target.empty()) {
        return SystemError(EINVAL);
    }
    std::error_code error;
    if (m_target != m_path) {
        error = SystemError(EEXIST);  // a symbolic link holds the name
    } else if (m_temporary.empty()) {
        // The unnamed file gets the name itself: linkat() never replaces what is there.
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            error = LastError();
        }
    } else if (::link(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = LastError();
    }
    if (!error && m_fd >= 0) {
        Descriptor unnamed(m_fd);
        m_fd = -1;
        error = unnamed.close();
    }
    discard();  // the named temporary, which link() left beside the new name
    return error;
}

std::error_code PendingReplacement::NameUnnamedFile() {
    const std::size_t slash = m_target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "./" : m_target.substr(0, slash + 1);
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + kTemporaryPrefix + RandomSuffix();
        const SignalsHeld held;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = std::move(name);
            m_cleanupSlot = HoldForCleanup(m_temporary);
            return {};
        }
        if (errno != EEXIST) {
            return LastError();
        }
    }
    return SystemError(EEXIST);
}

void AllowUnnamedTemporaries(bool allowed) {
    g_unnamedTemporaries.store(allowed);
}

}  // namespace vantrel
