// SPDX-License-Identifier: MIT
// Reading the window program's command line.
#include "app/StartOptions.h"

#include "vantrel/Version.h"

namespace vantrel::app {

namespace {

constexpr const char* kUsage =
    "usage: vantrel [FILE]\n"
    "       vantrel --help | --version\n";

constexpr const char* kHelp =
    "Vantrel edits the start-up and shut-down logos of a device's logo section (NVM entry 1/3)\n"
    "in a window. FILE, a section file, is loaded at start as Load section loads it.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "vantrel-cli does the same work from a command line; see vantrel(1) and vantrel-cli(1).\n";

}  // namespace

// Arguments are read in order and the first decisive one wins: "--help --bogus" exits 0, while
// "--bogus --help" exits 64. Each early return carries no file.
StartOptions ReadStartOptions(std::span<const std::string> args, std::ostream& out,
                              std::ostream& err) {
    StartOptions options;
    bool optionsEnded = false;
    bool fileGiven = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            out << kUsage << '\n' << kHelp;
            return {0, {}};
        }
        if (!optionsEnded && arg == "--version") {
            out << "vantrel " << kVersion << '\n';
            return {0, {}};
        }
        // After "--" every argument, even "-x" or a second "--", is taken as the file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            err << "vantrel: unknown option '" << arg << "'\n" << kUsage;
            return {64, {}};
        } else if (fileGiven || arg.empty()) {
            err << "vantrel: " << (arg.empty() ? "an empty file name" : "one file at a time")
                << '\n'
                << kUsage;
            return {64, {}};
        } else {
            options.file = arg;
            fileGiven = true;
        }
    }
    // No exit status here means the window starts, with options.file empty when no file was given.
    return options;
}

}  // namespace vantrel::app
