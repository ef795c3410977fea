// Whole-file reads and replacing writes, reporting the operating system's error number so that
// each caller can word the failure its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// Step outcomes besides 0 (success) and errno values.
inline constexpr int kShortRead = 100;   // the file ended before the bytes asked for came in
inline constexpr int kShortWrite = 101;  // the disk took fewer bytes than were written

// Reads the whole file at `path` into `bytes`. A file longer than `maxBytes` is refused with
// EFBIG before anything is read. Returns 0 or the failing step's error; `bytes` is left empty
// on failure.
int ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Replaces the file at `path` with `bytes`: refuses a folder (EISDIR), a device or pipe (EACCES)
// and a file this process may not open for writing (its errno); writes a new file in the same
// folder, flushes it to disk and renames it over `path` (through a symbolic link, the file it
// names). An existing file keeps its permissions. On failure the old file is as it was and no new
// file is left behind. Returns 0, an errno value, or kShortWrite.
int ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

// The message the user reads for a failed file step. `error` is an outcome of the functions
// above (an errno value, kShortRead or kShortWrite); `folderExists` tells whether the folder
// that should hold the file exists, which separates a missing file ("File not found") from a
// missing path ("Invalid filename"), both ENOENT here.
std::string IoErrorMessage(int error, bool folderExists);

// IoErrorMessage for a step on `path`, looking up whether its folder exists.
std::string IoErrorMessageFor(int error, const std::string& path);

}  // namespace vantrel
