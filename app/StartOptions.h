// SPDX-License-Identifier: MIT
// The window program's command line: an optional section file to load at start, --help and
// --version, read before anything of Qt starts.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace vantrel::app {

struct StartOptions {
    // The status to exit with at once, without a window: set for --help, --version and a wrong
    // command line.
    std::optional<int> exitStatus;
    // The section file to load at start; empty for none.
    std::string file;
};

// Reads the arguments after the program name. --help (-h) and --version print on `out` and exit
// 0; a wrong command line prints the usage on `err` and exits 64. One FILE, also after "--", is
// the section file to load.
StartOptions ReadStartOptions(std::span<const std::string> args, std::ostream& out,
                              std::ostream& err);

}  // namespace vantrel::app
