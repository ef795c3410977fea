// SPDX-License-Identifier: MIT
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

// `orientation` (EXIF's 1 to 8) other than 1 is written in EXIF data: in an eXIf chunk, an APP1
// segment, an EXIF chunk, or TIFF's own Orientation tag.
Bytes EncodePng(const RgbaImage& image, int orientation = 1);
// Colour JPEG (alpha dropped) at `quality` 1..100, baseline or progressive; full-resolution
// colour, or 4:2:0 with a restart marker every `restartRows` rows of MCUs when `subsampled`.
Bytes EncodeJpeg(const RgbaImage& image, int quality = 95, int orientation = 1,
                 bool progressive = false, bool subsampled = false, int restartRows = 0);
// One-frame GIF whose palette holds the image's distinct colours (at most 255); pixels with
// alpha 0 take a transparent index. `interlaced` writes the rows in four passes. `extraFrame`
// appends a second frame, all black, which readers of the first frame must ignore.
Bytes EncodeGif(const RgbaImage& image, bool interlaced = false, bool extraFrame = false);
Bytes EncodeWebpLossless(const RgbaImage& image, int orientation = 1);
// 8-bit RGBA TIFF with unassociated alpha, one strip, compressed by libtiff's `compression`
// (1 none, 8 deflate).
Bytes EncodeTiff(const RgbaImage& image, int orientation = 1, int compression = 1);
// 8-bit palette TIFF in strips of `rowsPerStrip` rows, of an image of at most 256 colours
// (alpha dropped): a layout libtiff's RGBA interface reads.
Bytes EncodePaletteTiff(const RgbaImage& image, int orientation = 1, int rowsPerStrip = 3);
// 32-bit BMP; alpha is not kept.
Bytes EncodeBmp32(const RgbaImage& image);

// EXIF data holding one tag, the orientation: a little-endian TIFF header and directory.
Bytes ExifWithOrientation(int orientation);

// Damaged files of every format, each of which a reader must refuse: cut short, garbage in the
// pixel data, a header with no pixel data after it, an unknown compression.
struct DamagedPicture {
    const char* name;
    Bytes bytes;
};
std::vector<DamagedPicture> DamagedPictures();

}  // namespace vantrel::convert::testing
