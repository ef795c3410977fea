// SPDX-License-Identifier: MIT
// vantrel-cli show: a section file's two logos drawn in the terminal, or as plain text when the
// output is not a terminal.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "cli/SectionLogos.h"

namespace vantrel::cli {

inline constexpr const char* kShowUsage = "usage: vantrel-cli show SECTION\n";

enum class ShowStyle {
    PlainText,  // one character a pixel: '#' black, '+' dark grey, '-' light grey, '.' white
    Colors256,  // Unicode upper half blocks in the 256-colour palette's nearest greys
    TrueColor,  // upper half blocks in the four greys exactly (24-bit colour)
};

// The style for standard output: plain text unless it is a terminal (and TERM is not "dumb" and
// NO_COLOR is not set); 24-bit colour when COLORTERM says "truecolor" or "24bit", else 256.
ShowStyle StandardOutputShowStyle();

// Both logos, the start-up logo first, each with its name and size: in the colour styles the
// name stands beside the logo's first row and two pixel rows make one text row; in plain text it
// heads the logo. A block that fails its header test is named as such instead.
void ShowLogos(const SectionLogos& logos, ShowStyle style, std::ostream& out);

// Runs `show` on its words (those after "show"). Returns 0 done; 1 done, but a block failed its
// header test; 2 the file could not be read; 64 wrong words.
int RunShowCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   ShowStyle style);

}  // namespace vantrel::cli
