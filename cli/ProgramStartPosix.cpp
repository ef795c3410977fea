// SPDX-License-Identifier: MIT
// vantrel-cli's start on POSIX systems: argv as it is, isatty() on standard error.
#include <unistd.h>

#include "cli/ProgramStart.h"

namespace vantrel::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputTakesColour() {
    return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace vantrel::cli
