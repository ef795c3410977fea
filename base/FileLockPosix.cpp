// SPDX-License-Identifier: MIT
// The file lock on POSIX: flock() on a descriptor of its own, which the system drops with the
// descriptor, at the latest when the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/FileIo.h"
#include "base/FileIoPlatform.h"
#include "base/FileLock.h"

namespace vantrel {

Result<FileLock> FileLock::Acquire(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        return FileStepError(detail::LastSystemError(), path);
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const std::error_code error = detail::LastSystemError();
            ::close(fd);
            return FileStepError(error, path);
        }
    }
    return FileLock(fd);
}

void FileLock::release() {
    if (m_handle != kNone) {
        ::close(static_cast<int>(m_handle));  // drops the lock
        m_handle = kNone;
    }
}

}  // namespace vantrel
