// SPDX-License-Identifier: MIT
// The usage and help texts of vantrel-cli: the whole tool's, and each command's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::cli {

// The usage lines of every command, as a wrong command line is answered.
std::string Usage();

// The usage, then what each command does and how the tool behaves: `--help` and `help`.
std::string Help();

// One command's usage lines and what it does: `COMMAND --help` and `help COMMAND`. Nothing for a
// name that is no command of the tool.
std::optional<std::string> CommandHelp(std::string_view command);

}  // namespace vantrel::cli
