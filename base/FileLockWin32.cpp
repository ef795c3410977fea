// SPDX-License-Identifier: MIT
// The file lock on Windows: LockFileEx() on the whole of a handle of its own, which the system
// drops with the handle, at the latest when the process ends.
#include <windows.h>

#include <filesystem>

#include "base/FileIo.h"
#include "base/FileIoPlatform.h"
#include "base/FileLock.h"

namespace vantrel {

Result<FileLock> FileLock::Acquire(const std::string& path) {
    const std::filesystem::path name = PathFromUtf8(path);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return FileStepError(detail::LastSystemError(), path);
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return FileStepError(detail::LastSystemError(), path);
    }
    return FileLock(reinterpret_cast<std::intptr_t>(file));
}

void FileLock::release() {
    if (m_handle != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));  // drops the lock
        m_handle = kNone;
    }
}

}  // namespace vantrel
