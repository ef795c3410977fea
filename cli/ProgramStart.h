// SPDX-License-Identifier: MIT
// What vantrel-cli's main() learns from the system it starts on: ProgramStartPosix.cpp or
// ProgramStartWin32.cpp.
#pragma once

#include <string>
#include <vector>

namespace vantrel::cli {

// The program's arguments after its name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

// Whether standard output is a terminal that draws `show`'s coloured half blocks. Not on
// Windows, whose console would need its VT mode and the UTF-8 code page switched on first.
bool StandardOutputTakesColour();

}  // namespace vantrel::cli
