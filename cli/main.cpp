// SPDX-License-Identifier: MIT
// vantrel-cli: entry point.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    using namespace vantrel::cli;
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    int status = RunCommandLine(args, std::cout, std::cerr, StandardErrorIsTerminal());
    // The close can be the first to hear that the last buffered bytes found no room.
    if (std::fclose(stdout) != 0 && (status == kExitOk || status == kExitInvalidBlock)) {
        std::cerr << "vantrel-cli: " << kOutputErrorMessage << " (" << std::strerror(errno)
                  << ")\n";
        status = kExitFailed;
    }
    return status;
}
