// SPDX-License-Identifier: MIT
// vantrel-cli thumbnail: a section file's two logos as a PNG picture, for file managers (the
// freedesktop thumbnailer runs it as "vantrel-cli thumbnail %i %o %s").
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "cli/PngEncoder.h"
#include "cli/SectionLogos.h"

namespace vantrel::cli {

inline constexpr const char* kThumbnailUsage =
    "usage: vantrel-cli thumbnail SECTION OUT.png SIZE\n";

// The largest SIZE the command draws.
inline constexpr int kLargestThumbnail = 2048;

// Both logos as the window shows them: each centred in a white 96 x 92 area in a one-pixel black
// frame, the start-up logo's frame above the shut-down logo's, 4 clear pixels between them; a
// block that fails its header test leaves its area empty. The 98 x 192 drawing is scaled so that
// its height is `size` (1 to kLargestThumbnail), each pixel the average of the area it covers.
RgbaPixels DrawThumbnail(const SectionLogos& logos, int size);

// Runs `thumbnail` on its words (those after "thumbnail"). Replaces OUT.png with the drawing.
// Returns 0 done; 2 failed (the section cannot be read, or neither block is a valid logo of at
// least one pixel: nothing to show), OUT.png neither created nor changed; 64 wrong words.
int RunThumbnailCommand(std::span<const std::string> args, std::ostream& err);

}  // namespace vantrel::cli
