// SPDX-License-Identifier: MIT
// A picture's orientation, as EXIF and TIFF record it: reading it from EXIF data, and turning
// a picture stored in that orientation upright.
#pragma once

#include <cstdint>
#include <span>

#include "convert/RgbaImage.h"

namespace vantrel::convert {

// The orientation in EXIF data (a TIFF header and its first directory, after an optional
// "Exif\0\0"): 1 to 8, or 1 when the data holds none or is damaged.
int ExifOrientation(std::span<const std::uint8_t> exif);

// Whether pictures of `orientation` are stored on their side (5 to 8), with width and height
// swapped.
inline bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// `stored` turned upright: 2 mirrors it, 3 turns it half round, 4 flips it, 5 mirrors it about
// its diagonal, 6 turns it a quarter clockwise, 7 mirrors it about its other diagonal, 8 turns
// it a quarter anticlockwise. Other values leave it as it is.
RgbaImage Upright(RgbaImage stored, int orientation);

}  // namespace vantrel::convert
