// Whole-file reads and replacing writes, reporting the failing step as a std::error_code: a
// system error number in the system category, or one of FileError's own outcomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace vantrel {

// Outcomes of a file step that are no error of the operating system.
enum class FileError {
    ShortRead = 1,  // the file ended before the bytes asked for came in
    ShortWrite,     // the disk took fewer bytes than were written
};

const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

// A system error number as an error code.
inline std::error_code SystemError(int number) {
    return {number, std::system_category()};
}

// Reads the whole file at `path` into `bytes`. A file longer than `maxBytes` is refused with
// EFBIG before anything is read. Returns the failing step's error, or no error; `bytes` is left
// empty on failure.
std::error_code ReadWholeFile(const std::string& path, std::size_t maxBytes,
                              std::vector<std::uint8_t>& bytes);

// Replaces the file at `path` with `bytes`: refuses a folder (EISDIR), a device or pipe (EACCES)
// and a file this process may not open for writing (its errno); writes a new file in the same
// folder, flushes it to disk and renames it over `path` (through a symbolic link, the file it
// names). An existing file keeps its permissions. On failure the old file is as it was and no new
// file is left behind. Returns a system error, FileError::ShortWrite, or no error.
std::error_code ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

// The message the user reads for a failed file step. `folderExists` tells whether the folder
// that should hold the file exists, which separates a missing file ("File not found") from a
// missing path ("Invalid filename"), both ENOENT here.
std::string IoErrorMessage(std::error_code error, bool folderExists);

// IoErrorMessage for a step on `path`, looking up whether its folder exists.
std::string IoErrorMessageFor(std::error_code error, const std::string& path);

}  // namespace vantrel

template <>
struct std::is_error_code_enum<vantrel::FileError> : std::true_type {};
