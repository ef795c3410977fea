// SPDX-License-Identifier: MIT
// The platform's half of base/FileIo: the steps FileIoPosix.cpp and FileIoWin32.cpp each take
// their own way, for the shared FileIo.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace vantrel::detail {

// Reads the whole file at `path` into `bytes`, as ReadWholeFile() describes; returns the failing
// step's error, or no error. `bytes` is left empty on failure.
std::error_code ReadFileBytes(const std::string& path, std::size_t maxBytes,
                              std::vector<std::uint8_t>& bytes);

// The calling thread's last system error (errno, or GetLastError() as the error number whose
// wording fits it best).
std::error_code LastSystemError();

// Whether the folder that holds `path` (the current folder for a bare name) exists.
bool ContainingFolderExists(const std::string& path);

}  // namespace vantrel::detail
