// PNG through libpng's simplified reading interface, which keeps libpng's longjmp inside
// libpng and reports failures as a return value and a message.
#include <png.h>

#include <cstring>
#include <memory>

#include "convert/Decoders.h"
#include "convert/Orientation.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {

namespace {

std::uint32_t Be32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The orientation in the eXIf chunk, which comes before the pixel data; 1 without one.
int PngOrientation(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = Be32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - 12 || std::memcmp(type, "IDAT", 4) == 0) {
            break;
        }
        if (std::memcmp(type, "eXIf", 4) == 0) {
            return ExifOrientation(bytes.subspan(at + 8, length));
        }
        at += std::size_t{length} + 12;
    }
    return 1;
}

}  // namespace

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Frees libpng's state on every way out, thrown errors included.
    const auto release = [](png_image* p) { png_image_free(p); };
    const std::unique_ptr<png_image, decltype(release)> guard(&png, release);

    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    CheckPictureSize("PNG", png.width, png.height, request.maxPixels);
    // 8-bit sRGB with straight alpha: palettes, grey, 16-bit channels and tRNS are expanded.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image = BlankImage(png.width, png.height);
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    const int width = image.width;
    const int height = image.height;
    RowReducer reducer(width, height, request.reducedSide);
    if (reducer.reduces()) {
        for (int y = 0; y < height; ++y) {
            reducer.addRow(image.rgba.data() +
                           static_cast<std::size_t>(y) * std::size_t(width) * 4);
        }
        image = reducer.finish();
    }
    return {std::move(image), PngOrientation(bytes), width, height};
}

}  // namespace vantrel::convert::detail
