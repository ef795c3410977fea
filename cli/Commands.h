// SPDX-License-Identifier: MIT
// vantrel-cli: the window's operations, scripted from a command line.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vantrel::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidBlock = 1;  // the command completed, but a block failed its test
inline constexpr int kExitFailed = 2;        // an error stopped the command; no output written
inline constexpr int kExitUsage = 64;

// The message when standard output does not take what a command writes to it.
inline constexpr const char* kOutputErrorMessage = "Cannot write to standard output";

// Runs one command line (without the program name); results on `out`, messages on `err`.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// As above; `errIsTerminal` turns on download's and upload's progress lines on `err`.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal);

}  // namespace vantrel::cli
