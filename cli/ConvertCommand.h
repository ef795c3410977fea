// SPDX-License-Identifier: MIT
// vantrel-cli convert: any picture file to a four-grey logo BMP, sized for the logo area.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vantrel::cli {

inline constexpr const char* kConvertUsage =
    "usage: vantrel-cli convert PICTURE OUT.bmp|OUT.png|- [--fit|--fill|--stretch] [--size WxH]\n"
    "         [--dither auto|floyd-steinberg|atkinson|ordered|none] [--brightness N] [--contrast "
    "N]\n"
    "         [--invert]\n";

// Runs `convert` on its words (those after "convert"): reads PICTURE (PNG, JPEG, GIF, BMP,
// WebP or TIFF, told by content), converts it (convert/ConvertToLogo.h) and replaces OUT with
// the logo in the four greys, as a BMP for OUT.bmp and "-" (standard output, `out`) or a PNG
// for OUT.png; any other name is wrong words. --size WxH alone gives exactly that size; with
// --fit or --fill it is the box instead of 96 x 92. Messages go to `err` as one line
// "vantrel-cli: MESSAGE", and the reason as a second one where there is one (usage errors add
// kConvertUsage). Returns 0 done; 2 failed, OUT neither created nor changed; 64 wrong words.
int RunConvertCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace vantrel::cli
