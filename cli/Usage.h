// SPDX-License-Identifier: MIT
// Wrong usage of vantrel-cli: a command line that asks for nothing the tool does.
#pragma once

#include <string>

#include "base/Error.h"

namespace vantrel::cli {

// The failure for a wrong command line; the caller prints it with the usage and exits 64.
inline Error UsageError(const std::string& message) {
    return Error(message, ErrorKind::Usage);
}

inline bool IsUsageError(const Error& error) {
    return error.kind() == ErrorKind::Usage;
}

}  // namespace vantrel::cli
