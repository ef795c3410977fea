// Whole-file reads and replacing writes on POSIX file descriptors.
#include "files/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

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
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == ENOSPC ? kShortWrite : errno;
        }
        if (n == 0) {
            return kShortWrite;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The file a write to `path` should land in: through a symbolic link, the file it names.
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (resolved) {
            return resolved.get();
        }
    }
    return path;
}

// Whether a save may replace what `path` names: 0 when nothing is there yet or it is a regular
// file this process may open for writing. A folder gives EISDIR, any other kind of file (a
// device, a pipe) EACCES, so that the rename never replaces one. Nothing is changed.
int CheckReplaceable(const std::string& path) {
    const std::string target = WriteTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        // A missing file is what a save creates; a missing folder shows up in the write.
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(info.st_mode)) {
        return EACCES;
    }
    // The rename would replace a write-protected file in a writable folder; the user protected
    // it, so it is refused as the open for writing of the file itself would be.
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return errno;
    }
    return file.close();
}

}  // namespace

int ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking, so that a pipe named in a dialog cannot hang the window waiting for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return EFBIG;
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return kShortRead;  // the file shrank under us
        }
        done += static_cast<std::size_t>(n);
    }
    if (const int error = file.close(); error != 0) {
        return error;
    }
    bytes = std::move(content);
    return 0;
}

int ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const int error = CheckReplaceable(path); error != 0) {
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

    std::string temporary = folder + ".vantrel-XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        return errno;
    }
    int error = WriteAll(file.get(), bytes);
    if (error == 0 && ::fchmod(file.get(), mode) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(file.get()) != 0) {
        error = errno;
    }
    if (const int closeError = file.close(); error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    return error;
}

std::string IoErrorMessage(int error, bool folderExists) {
    // The codes of the platform's I/O check, and its wording of them.
    constexpr std::string_view kFileNotFound = "File not found";           // 2
    constexpr std::string_view kInvalidFilename = "Invalid filename";      // 3
    constexpr std::string_view kTooManyOpenFiles = "Too many open files";  // 4
    constexpr std::string_view kAccessDenied = "File access denied";       // 5
    switch (error) {
        case kShortRead:
            return "Read beyond end of file";
        case kShortWrite:
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        case ENOENT:
            return std::string(folderExists ? kFileNotFound : kInvalidFilename);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return std::string(kInvalidFilename);
        case EMFILE:
        case ENFILE:
            return std::string(kTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return std::string(kAccessDenied);
        default:
            // Shown with this system's own number: it is not one of the platform's codes even
            // where the numbers meet (EIO is 5 here, yet no refused access).
            return "I/O error " + std::to_string(error);
    }
}

std::string IoErrorMessageFor(int error, const std::string& path) {
    bool folderExists = false;
    if (!path.empty()) {
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        struct stat info {};
        folderExists = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return IoErrorMessage(error, folderExists);
}

}  // namespace vantrel
