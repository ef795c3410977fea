// SPDX-License-Identifier: MIT
// Reads PNG, JPEG, GIF, BMP, WebP and TIFF pictures into RgbaImage, choosing the format by the
// bytes themselves, never by a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "convert/PictureDecoders.h"
#include "convert/RgbaImage.h"
#include "logo/Picture.h"

namespace vantrel::convert {

enum class PictureFormat { Png, Jpeg, Gif, Bmp, WebP, Tiff };

// A picture whose shorter side is longer than this is read reduced to it (laid on white and
// averaged in linear light), which keeps what every logo size needs and bounds the memory.
inline constexpr int kReducedSide = 384;
// JPEG's DCT scaling, which averages whole 8 × 8 blocks while it decodes and saves most of the
// decoding time, may reduce further: to the logo area's longer side, so that no logo pixel
// covers less than one picture pixel.
inline constexpr int kScaledSide = 96;

// The format whose signature starts `bytes`; nothing for any other content.
std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes);

// The format's usual name, as messages show it ("PNG", "JPEG"...).
const char* PictureFormatName(PictureFormat format);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Decodes a whole picture file, BMP by Vantrel's own codec and the other formats by the decoders
// `decoders` gives, which it asks for only then, and turns it upright by its EXIF or TIFF
// orientation. GIF gives its first frame on its logical screen, animated WebP its first frame.
// A picture within kReducedSide keeps its pixels and its transparency in the alpha channel
// (a JPEG is still decoded at the DCT scale kScaledSide allows); a larger one comes back
// reduced, its aspect ratio kept within a pixel. `size`, when given, receives the upright picture's
// own size. Throws Error when the bytes are no picture of these formats, describe more than
// `maxPixels` pixels, or are damaged anywhere.
RgbaImage ReadPicture(PictureDecoderSource decoders, std::span<const std::uint8_t> bytes,
                      std::uint64_t maxPixels = kMaxPicturePixels, PictureSize* size = nullptr);

// Reads the file at `path` and decodes it as ReadPicture does. Throws Error("Cannot read PATH:
// REASON") when the file cannot be read or is longer than kMaxPictureFileBytes.
RgbaImage ReadPictureFile(PictureDecoderSource decoders, const std::string& path,
                          PictureSize* size = nullptr);

}  // namespace vantrel::convert
