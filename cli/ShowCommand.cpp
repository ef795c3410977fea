// SPDX-License-Identifier: MIT
// Drawing logos in a terminal: Unicode half blocks coloured by ANSI escapes, or plain text.
#include "cli/ShowCommand.h"

#include "cli/ProgramStart.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "cli/Usage.h"

namespace vantrel::cli {

namespace {

constexpr const char* kUpperHalfBlock = "\u2580";
constexpr const char* kReset = "\x1b[0m";

bool EnvironmentHolds(const char* name, std::initializer_list<std::string_view> values) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return false;
    }
    for (std::string_view wanted : values) {
        if (wanted == value) {
            return true;
        }
    }
    return false;
}

// The escape that sets the foreground (38) or background (48) to a grey code's colour.
std::string ColorEscape(GreyCode code, ShowStyle style, int ground) {
    const Color rgb = GreyPalette[code & 3];
    if (style == ShowStyle::TrueColor) {
        return "\x1b[" + std::to_string(ground) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ';' +
               std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF) + 'm';
    }
    // The palette's greys nearest to 0x00, 0x80, 0xC0 and 0xFF: black of the colour cube, grey
    // ramp 244 (0x80) and 250 (0xBC), white of the colour cube.
    constexpr int kNearest[4] = {16, 244, 250, 231};
    return "\x1b[" + std::to_string(ground) + ";5;" + std::to_string(kNearest[code & 3]) + 'm';
}

std::string Heading(LogoSlot slot, const std::optional<Logo>& logo) {
    if (!logo) {
        return std::string(SlotName(slot)) + ": invalid block (it fails the header test)";
    }
    return std::string(SlotName(slot)) + ", " + std::to_string(logo->width()) + " \u00d7 " +
           std::to_string(logo->height());
}

void ShowPlain(const Logo& logo, std::ostream& out) {
    constexpr char kCharacters[4] = {'#', '+', '-', '.'};
    for (int y = 0; y < logo.height(); ++y) {
        std::string row;
        for (int x = 0; x < logo.width(); ++x) {
            row += kCharacters[logo.at(x, y) & 3];
        }
        out << row << '\n';
    }
}

void ShowColored(const Logo& logo, ShowStyle style, const std::string& heading, std::ostream& out) {
    for (int y = 0; y < logo.height(); y += 2) {
        std::string row;
        // Colours are set only where they change: a logo is mostly runs of one grey.
        int upper = -1;
        int lower = -1;
        for (int x = 0; x < logo.width(); ++x) {
            if (logo.at(x, y) != upper) {
                upper = logo.at(x, y);
                row += ColorEscape(logo.at(x, y), style, 38);
            }
            // The last row of an odd height has no lower pixel: the terminal's own background.
            if (y + 1 >= logo.height()) {
                row += x == 0 ? "\x1b[49m" : "";
            } else if (logo.at(x, y + 1) != lower) {
                lower = logo.at(x, y + 1);
                row += ColorEscape(logo.at(x, y + 1), style, 48);
            }
            row += kUpperHalfBlock;
        }
        row += kReset;
        if (y == 0) {
            row += "  " + heading;
        }
        out << row << '\n';
    }
}

}  // namespace

ShowStyle StandardOutputShowStyle() {
    const bool terminal = StandardOutputTakesColour();
    const char* noColor = std::getenv("NO_COLOR");
    if (!terminal || EnvironmentHolds("TERM", {"dumb"}) ||
        (noColor != nullptr && noColor[0] != '\0')) {
        return ShowStyle::PlainText;
    }
    return EnvironmentHolds("COLORTERM", {"truecolor", "24bit"}) ? ShowStyle::TrueColor
                                                                 : ShowStyle::Colors256;
}

void ShowLogos(const SectionLogos& logos, ShowStyle style, std::ostream& out) {
    bool first = true;
    for (LogoSlot slot : kBothSlots) {
        if (!first) {
            out << '\n';
        }
        first = false;
        const std::optional<Logo>& logo = logos[slot];
        const std::string heading = Heading(slot, logo);
        // A logo of no rows has no first row to stand beside.
        if (style == ShowStyle::PlainText || !logo || logo->height() == 0 || logo->width() == 0) {
            out << heading << '\n';
            if (logo) {
                ShowPlain(*logo, out);
            }
        } else {
            ShowColored(*logo, style, heading, out);
        }
    }
}

int RunShowCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   ShowStyle style) {
    const std::optional<std::vector<std::string>> given =
        WordsWithoutOptions(args, "show", kShowUsage, err);
    if (!given) {
        return 64;
    }
    const std::vector<std::string>& words = *given;
    if (words.size() != 1) {
        err << "vantrel-cli: show takes exactly one file name\n" << kShowUsage;
        return 64;
    }
    SectionLogos logos;
    try {
        logos = ReadSectionLogos(words[0]);
    } catch (const std::exception& error) {
        err << "vantrel-cli: " << ErrorBoxText(error.what()) << '\n';
        return 2;
    }
    ShowLogos(logos, style, out);
    if (logos.startup && logos.shutdown) {
        return 0;
    }
    err << "vantrel-cli: Invalid format !\n";
    return 1;
}

}  // namespace vantrel::cli
