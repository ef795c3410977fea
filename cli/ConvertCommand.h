// vantrel-cli convert: any picture file to a four-grey logo BMP, sized for the logo area.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vantrel::cli {

inline constexpr const char* kConvertUsage =
    "usage: vantrel-cli convert PICTURE OUT.bmp [--fit|--fill|--stretch] [--size WxH]\n"
    "         [--dither auto|floyd-steinberg|atkinson|ordered|none] [--brightness N] [--contrast "
    "N]\n"
    "         [--invert]\n";

// Runs `convert` on its words (those after "convert"): reads PICTURE (PNG, JPEG, GIF, BMP,
// WebP or TIFF, told by content), converts it (convert/ConvertToLogo.h) and replaces OUT.bmp
// with the logo as a BMP whose colours are the four greys. --size WxH alone gives exactly that
// size; with --fit or --fill it is the box instead of 96 x 92. Messages go to `err` as one line
// "vantrel-cli: MESSAGE" (usage errors add kConvertUsage). Returns 0 done; 2 failed, OUT.bmp
// neither created nor changed; 64 wrong words.
int RunConvertCommand(std::span<const std::string> args, std::ostream& err);

}  // namespace vantrel::cli
