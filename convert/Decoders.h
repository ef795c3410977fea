// SPDX-License-Identifier: MIT
// The converter's per-format decoders, each on one well-kept library, and the checks they share.
// Internal to vantrel_convert: callers use ReadPicture.
#pragma once

#include <cstdint>
#include <span>

#include "convert/PictureDecoders.h"
#include "convert/RgbaImage.h"

namespace vantrel::convert::detail {

// Throws Error when a `format` picture of width × height exceeds `maxPixels` or has no pixels;
// called on the header's size, before anything of that size is allocated.
void CheckPictureSize(const char* format, std::uint64_t width, std::uint64_t height,
                      std::uint64_t maxPixels);

// An image of the checked size with every byte 0 (transparent black).
RgbaImage BlankImage(std::uint64_t width, std::uint64_t height);

// Throws Error("The FORMAT picture is damaged (DETAIL)").
[[noreturn]] void ThrowDamaged(const char* format, const char* detail);

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, const DecodeRequest& request);
DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeRequest& request);
DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, const DecodeRequest& request);
DecodedPicture DecodeWebp(std::span<const std::uint8_t> bytes, const DecodeRequest& request);
DecodedPicture DecodeTiff(std::span<const std::uint8_t> bytes, const DecodeRequest& request);
DecodedPicture DecodeBmpPicture(std::span<const std::uint8_t> bytes, const DecodeRequest& request);

}  // namespace vantrel::convert::detail
