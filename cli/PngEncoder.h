// SPDX-License-Identifier: MIT
// A picture written as a PNG file: 8-bit RGBA, no interlace, compressed by zlib.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::cli {

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, row-major, top row first
};

// The PNG file's bytes. Throws Error for a picture whose size does not match its pixels or is
// empty.
std::vector<std::uint8_t> EncodePng(const RgbaPixels& pixels);

}  // namespace vantrel::cli
