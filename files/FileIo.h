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

// Replaces the file at `path` with `bytes`: writes a new file in the same folder, flushes it to
// disk and renames it over `path` (through a symbolic link, the file it names). An existing file
// keeps its permissions. On failure the old file is as it was and no new file is left behind.
// Returns 0, an errno value, or kShortWrite.
int ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vantrel
