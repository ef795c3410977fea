// Writers of small test pictures in every format the converter reads, on the same libraries, so
// that the tests need no picture files of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/RgbaImage.h"

namespace vantrel::convert::testing {

using Bytes = std::vector<std::uint8_t>;

// A width × height image with every pixel (r, g, b, a).
RgbaImage Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a = 0xFF);

Bytes EncodePng(const RgbaImage& image);
// Colour JPEG (alpha dropped) at `quality` 1..100.
Bytes EncodeJpeg(const RgbaImage& image, int quality = 95);
// One-frame GIF whose palette holds the image's distinct colours (at most 255); pixels with
// alpha 0 take a transparent index. `interlaced` writes the rows in four passes. `extraFrame`
// appends a second frame, all black, which readers of the first frame must ignore.
Bytes EncodeGif(const RgbaImage& image, bool interlaced = false, bool extraFrame = false);
Bytes EncodeWebpLossless(const RgbaImage& image);
// Uncompressed 8-bit RGBA TIFF with unassociated alpha.
Bytes EncodeTiff(const RgbaImage& image);
// 32-bit BMP; alpha is not kept.
Bytes EncodeBmp32(const RgbaImage& image);

}  // namespace vantrel::convert::testing
