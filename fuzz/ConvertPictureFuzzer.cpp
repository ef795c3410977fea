// SPDX-License-Identifier: MIT
// Fuzzes the converter's reading path: any bytes through ReadPicture, and whatever it gives
// through ConvertToLogo with options chosen by the input's last byte. Reading may refuse the
// bytes with an Error; a picture it gives must become a logo of the four greys, whole bytes a
// row, inside the logo area. The same bytes are decoded again with tiny reduction sizes, so
// that small inputs reach the paths that scale and reduce large pictures (JPEG's DCT scaling
// and first-scan reading, WebP's scaler, row reduction, animation canvases).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "FuzzSupport.h"
#include "base/Error.h"
#include "convert/ConvertToLogo.h"
#include "convert/Orientation.h"
#include "convert/ReadPicture.h"
#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"

using namespace vantrel;

namespace {

// Far below the real limit, so that a small header announcing a large picture costs little
// time per input; the limit's own checks are the same code.
constexpr std::uint64_t kFuzzMaxPixels = 1 << 16;

convert::ConvertOptions OptionsFrom(std::uint8_t choice) {
    convert::ConvertOptions options;
    options.fit = static_cast<convert::FitMode>(choice % 3);
    // The automatic dither is four Floyd-Steinberg runs and their measures, slow under the
    // sanitizers and no new reading path: only one rare last byte takes it.
    options.dither = choice == 0xA5 ? convert::DitherMethod::Auto
                                    : static_cast<convert::DitherMethod>(1 + choice / 3 % 4);
    options.invert = (choice & 0x80) != 0;
    return options;
}

// The decoder for `bytes` asked to reduce to a shorter side of 3 pixels, and to scale down to 1.
void DecodeReduced(std::span<const std::uint8_t> bytes) {
    const std::optional<convert::PictureFormat> format = convert::DetectPictureFormat(bytes);
    const convert::PictureDecoders& decoders = convert::LinkedPictureDecoders();
    convert::PictureDecoders::Decoder decoder = nullptr;
    if (format == convert::PictureFormat::Png) {
        decoder = decoders.png;
    } else if (format == convert::PictureFormat::Jpeg) {
        decoder = decoders.jpeg;
    } else if (format == convert::PictureFormat::Gif) {
        decoder = decoders.gif;
    } else if (format == convert::PictureFormat::WebP) {
        decoder = decoders.webp;
    } else if (format == convert::PictureFormat::Tiff) {
        decoder = decoders.tiff;
    }
    if (decoder == nullptr) {
        return;
    }
    convert::DecodedPicture decoded;
    try {
        decoded = decoder(bytes, {kFuzzMaxPixels, 3, 1});
    } catch (const Error&) {
        return;
    }
    const convert::RgbaImage& image = decoded.image;
    fuzz::Check(image.width > 0 && image.height > 0 &&
                    image.rgba.size() == image.pixelCount() * 4 &&
                    image.width <= std::max(decoded.width, 1) &&
                    image.height <= std::max(decoded.height, 1),
                "a reduced picture is larger than the picture or its size does not match");
    const convert::RgbaImage upright = convert::Upright(image, decoded.orientation);
    fuzz::Check(upright.rgba.size() == image.rgba.size(), "turning a picture lost pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    DecodeReduced(bytes);
    convert::RgbaImage image;
    try {
        image = convert::ReadPicture(convert::LinkedPictureDecoders, bytes, kFuzzMaxPixels);
    } catch (const Error&) {
        return 0;
    }
    fuzz::Check(image.width > 0 && image.height > 0 && image.pixelCount() <= kFuzzMaxPixels &&
                    image.rgba.size() == image.pixelCount() * 4,
                "a picture was read with a size that does not match its pixels");
    const convert::ConvertOptions options = OptionsFrom(size > 0 ? data[size - 1] : 0);
    const Picture logo = PictureFromLogo(convert::ConvertToLogo(image, options));
    fuzz::Check(logo.width() % 4 == 0 && logo.width() >= 4 && logo.width() <= 96 &&
                    logo.height() >= 1 && logo.height() <= 92,
                "the logo's size is outside the logo area or not whole bytes a row");
    const bool reduced = image.pictureWidth > 0 && image.pictureHeight > 0;
    const convert::LogoSize expected =
        convert::LogoSizeFor(reduced ? image.pictureWidth : image.width,
                             reduced ? image.pictureHeight : image.height, options);
    fuzz::Check(logo.width() == expected.width && logo.height() == expected.height,
                "the logo's size is not the one LogoSizeFor gives");
    for (const Color colour : logo.pixels()) {
        fuzz::Check(colour == GreyPalette[0] || colour == GreyPalette[1] ||
                        colour == GreyPalette[2] || colour == GreyPalette[3],
                    "a logo pixel is not one of the four greys");
    }
    return 0;
}
