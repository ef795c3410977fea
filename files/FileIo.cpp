// Whole-file reads and replacing writes on POSIX file descriptors.
#include "files/FileIo.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vantrel {

// Windows reads and replaces files in FileIoWin32.cpp; the wording below is shared.
#ifndef _WIN32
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

}  // namespace
#endif

const std::error_category& FileErrorCategory() {
    class Category : public std::error_category {
    public:
        const char* name() const noexcept override { return "vantrel-file"; }
        std::string message(int value) const override {
            return static_cast<FileError>(value) == FileError::ShortRead
                       ? "the file ended early"
                       : "the disk took fewer bytes than were written";
        }
    };
    static const Category category;
    return category;
}

std::error_code make_error_code(FileError error) {
    return {static_cast<int>(error), FileErrorCategory()};
}

#ifndef _WIN32
std::error_code ReadWholeFile(const std::string& path, std::size_t maxBytes,
                              std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking, so that a pipe named in a dialog cannot hang the window waiting for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return LastError();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return LastError();
    }
    if (S_ISDIR(info.st_mode)) {
        return SystemError(EISDIR);
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return SystemError(EFBIG);
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        if (n == 0) {
            return FileError::ShortRead;  // the file shrank under us
        }
        done += static_cast<std::size_t>(n);
    }
    if (const std::error_code error = file.close()) {
        return error;
    }
    bytes = std::move(content);
    return {};
}

std::error_code ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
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

    std::string temporary = folder + ".vantrel-XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        return LastError();
    }
    std::error_code error = WriteAll(file.get(), bytes);
    if (!error && ::fchmod(file.get(), mode) != 0) {
        error = LastError();
    }
    if (!error && ::fsync(file.get()) != 0) {
        error = LastError();
    }
    if (const std::error_code closeError = file.close(); !error) {
        error = closeError;
    }
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = LastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}
#endif

std::string IoErrorMessage(std::error_code error, bool folderExists) {
    // The codes of the platform's I/O check, and its wording of them.
    constexpr std::string_view kFileNotFound = "File not found";           // 2
    constexpr std::string_view kInvalidFilename = "Invalid filename";      // 3
    constexpr std::string_view kTooManyOpenFiles = "Too many open files";  // 4
    constexpr std::string_view kAccessDenied = "File access denied";       // 5
    if (error.category() == FileErrorCategory()) {
        return static_cast<FileError>(error.value()) == FileError::ShortRead
                   ? "Read beyond end of file"
                   : "Disk full";
    }
    switch (error.value()) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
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
            return "I/O error " + std::to_string(error.value());
    }
}

std::string IoErrorMessageFor(std::error_code error, const std::string& path) {
    bool folderExists = false;
    if (!path.empty()) {
#ifdef _WIN32
        const std::size_t slash = path.find_last_of("/\\");
#else
        const std::size_t slash = path.find_last_of('/');
#endif
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
#ifdef _WIN32
        // The path is UTF-8, which the ANSI stat() would misread.
        const std::u8string utf8(folder.begin(), folder.end());
        std::error_code ignored;
        folderExists = std::filesystem::is_directory(std::filesystem::path(utf8), ignored);
#else
        struct stat info {};
        folderExists = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
    }
    return IoErrorMessage(error, folderExists);
}

}  // namespace vantrel
