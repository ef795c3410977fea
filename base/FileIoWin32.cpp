// SPDX-License-Identifier: MIT
// Whole-file reads and replacing writes on Windows handles, with the system's errors turned
// into the error numbers that IoErrorMessage words. Paths are UTF-8.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "base/FileIo.h"
#include "base/FileIoPlatform.h"

namespace vantrel {
namespace {

// Attempts at a fresh temporary name before giving up; a clash needs another writer in the same
// folder at the same tick.
constexpr int kTemporaryAttempts = 100;

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) {
            CloseHandle(m_handle);
        }
    }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // Closes now, so that an error of the close itself can be reported.
    bool close() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// The error number whose wording fits a Windows error best.
int ErrorNumber(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

std::error_code LastError() {
    return SystemError(ErrorNumber(GetLastError()));
}

// UTF-8 to the wide form the system takes; empty for a name that is not UTF-8.
std::wstring Wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
    return wide;
}

std::error_code WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), count, &written, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                       ? std::error_code(FileError::ShortWrite)
                       : SystemError(ErrorNumber(error));
        }
        if (written == 0) {
            return FileError::ShortWrite;
        }
        bytes = bytes.subspan(written);
    }
    return {};
}

// Whether a save may replace what `path` names, as on POSIX: nothing there yet, or a regular
// file this process may open for writing (a read-only file is refused, as its own open would
// be). A folder gives EISDIR, a device EACCES. Nothing is changed.
std::error_code CheckReplaceable(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing file is what a save creates; a missing folder shows up in the write.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? std::error_code()
                   : SystemError(ErrorNumber(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SystemError(EISDIR);
    }
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return LastError();
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return SystemError(EACCES);
    }
    return file.close() ? std::error_code() : LastError();
}

}  // namespace

namespace detail {

std::error_code ReadFileBytes(const std::string& path, std::size_t maxBytes,
                              std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const std::wstring name = Wide(path);
    if (name.empty()) {
        return SystemError(path.empty() ? ENOENT : ENOTDIR);
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SystemError(EISDIR);
    }
    Handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return LastError();
    }
    // A COM port or a pipe named in a dialog must not hang the caller waiting for bytes.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return SystemError(EACCES);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        return LastError();
    }
    if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        return SystemError(EFBIG);
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        const DWORD count =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.get(), content.data() + done, count, &got, nullptr)) {
            return LastError();
        }
        if (got == 0) {
            return FileError::ShortRead;  // the file shrank under us
        }
        done += got;
    }
    if (!file.close()) {
        return LastError();
    }
    bytes = std::move(content);
    return {};
}

std::error_code LastSystemError() {
    return LastError();
}

bool ContainingFolderExists(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    // The path is UTF-8, which the ANSI stat() would misread.
    const std::u8string utf8(folder.begin(), folder.end());
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(utf8), ignored);
}

}  // namespace detail

void PendingReplacement::discard() {
    if (!m_temporary.empty()) {
        DeleteFileW(Wide(m_temporary).c_str());
        m_temporary.clear();
    }
}

std::error_code PendingReplacement::prepareFile(const std::string& path,
                                                std::span<const std::uint8_t> bytes) {
    discard();
    const std::wstring target = Wide(path);
    if (target.empty()) {
        return SystemError(path.empty() ? ENOENT : ENOTDIR);
    }
    if (const std::error_code error = CheckReplaceable(target)) {
        return error;
    }
    const std::size_t slash = path.find_last_of("/\\:");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);

    // A name of our own in the same folder, so that the move is a rename on one volume.
    std::string temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    const unsigned long long stamp = GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ull);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary = folder + ".vantrel-" +
                    std::to_string((stamp + static_cast<unsigned>(attempt)) % 1000000000ull);
        created = CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return LastError();
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        return SystemError(EEXIST);
    }
    Handle file(created);
    std::error_code error = WriteAll(file.get(), bytes);
    if (!error && !FlushFileBuffers(file.get())) {
        error = LastError();
    }
    if (!file.close() && !error) {
        error = LastError();
    }
    if (error) {
        DeleteFileW(Wide(temporary).c_str());
        return error;
    }
    m_target = path;
    m_temporary = temporary;
    return {};
}

std::error_code PendingReplacement::commitFile() {
    if (m_temporary.empty()) {
        return SystemError(EINVAL);
    }
    std::error_code error;
    if (!MoveFileExW(Wide(m_temporary).c_str(), Wide(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
    } else {
        m_temporary.clear();
    }
    discard();
    return error;
}

std::error_code PendingReplacement::commitNewFile() {
    if (m_temporary.empty()) {
        return SystemError(EINVAL);
    }
    std::error_code error;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (!MoveFileExW(Wide(m_temporary).c_str(), Wide(m_target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
    } else {
        m_temporary.clear();
    }
    discard();
    return error;
}

// A replacement on Windows always has a name of its own in the target's folder.
void AllowUnnamedTemporaries(bool) {}

}  // namespace vantrel
