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

// The format whose signature starts `bytes`; nothing for any other content.
std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes);

// The format's usual name, as messages show it ("PNG", "JPEG"...).
const char* PictureFormatName(PictureFormat format);

// Decodes a whole picture file, BMP by Vantrel's own codec and the other formats by the decoders
// `decoders` gives, which it asks for only then.
// GIF gives its first frame on its logical screen, animated WebP its first frame; transparency
// is kept in the alpha channel. Throws Error when the bytes are no picture of these formats,
// describe more than `maxPixels` pixels, or are damaged.
RgbaImage ReadPicture(PictureDecoderSource decoders, std::span<const std::uint8_t> bytes,
                      std::uint64_t maxPixels = kMaxPicturePixels);

// Reads the file at `path` and decodes it as ReadPicture does. Throws Error("Cannot read PATH:
// REASON") when the file cannot be read or is longer than kMaxPictureFileBytes.
RgbaImage ReadPictureFile(PictureDecoderSource decoders, const std::string& path);

}  // namespace vantrel::convert
