// SPDX-License-Identifier: MIT
// File steps of base/FileIo seen as the system's error codes, for tests that compare causes.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileIo.h"

namespace vantrel::testing {

// The cause of a failed step, or no error when it succeeded.
template <typename T>
std::error_code CauseOf(const Result<T>& result) {
    return result.ok() ? std::error_code() : result.error().cause();
}

// ReadWholeFile() into `bytes` (left empty on failure), returning the failure's cause.
inline std::error_code ReadInto(const std::string& path, std::size_t maxBytes,
                                std::vector<std::uint8_t>& bytes) {
    Result<std::vector<std::uint8_t>> read = ReadWholeFile(path, maxBytes);
    bytes = read.ok() ? std::move(read).value() : std::vector<std::uint8_t>();
    return CauseOf(read);
}

}  // namespace vantrel::testing
