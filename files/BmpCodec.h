// SPDX-License-Identifier: MIT
// Windows BMP files decoded into pictures and pictures encoded as BMP files, on bare bytes and
// without Qt, so that the window, the command-line tool and the fuzzers share one reader.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "logo/Picture.h"

namespace vantrel {

inline constexpr const char* kStreamReadErrorMessage = "Stream read error";
inline constexpr const char* kInvalidBitmapMessage = "Bitmap image is not valid";

// Decodes a whole BMP file into a bitmap picture, top row first, colours 0x00BBGGRR with any
// alpha dropped. Reads the 12-byte core header and the 40-, 52-, 56-, 108- and 124-byte info
// headers; 1, 4, 8, 16, 24 and 32 bits a pixel; RLE4, RLE8 and bit fields; bottom-up and
// top-down rows. Channels narrower than 8 bits are scaled to the full range (31 of 5 bits
// becomes 255). No bytes at all give a 0 × 0 bitmap.
// Throws Error(kStreamReadErrorMessage) when the bytes end before the headers, the palette, the
// uncompressed pixel rows that the headers announce, or the run-length data's end (an
// end-of-bitmap escape or a full top row), and Error(kInvalidBitmapMessage) when they
// are not such a BMP file or describe more than kMaxPicturePixels pixels.
Picture DecodeBmp(std::span<const std::uint8_t> bytes);

// The picture as an uncompressed BMP file with a 40-byte info header and bottom-up rows padded
// to 4 bytes. With at most 16 colours it is 4 bits a pixel, with at most 256 colours 8 bits,
// each with a full palette; otherwise 24 bits. Every colour is kept exactly, and the GreyPalette
// colours take palette indexes 0 to 3. A picture that holds no bitmap is written as 0 × 0.
std::vector<std::uint8_t> EncodeBmp(const Picture& picture);

}  // namespace vantrel
