// SPDX-License-Identifier: MIT
// Wrong usage of vantrel-cli: a command line that asks for nothing the tool does.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace vantrel::cli {

// The failure for a wrong command line; the caller prints it with the usage and exits 64.
inline Error UsageError(const std::string& message) {
    return Error(message, ErrorKind::Usage);
}

inline bool IsUsageError(const Error& error) {
    return error.kind() == ErrorKind::Usage;
}

// The words of a command that takes no options, "--" ending the options so that a name may start
// with '-'. An option is wrong usage: its message and `usage` go to `err`, and nothing comes back.
inline std::optional<std::vector<std::string>> WordsWithoutOptions(
    std::span<const std::string> args, std::string_view command, std::string_view usage,
    std::ostream& err) {
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            err << "vantrel-cli: unknown option '" << arg << "' for " << command << '\n' << usage;
            return std::nullopt;
        } else {
            words.push_back(arg);
        }
    }
    return words;
}

}  // namespace vantrel::cli
