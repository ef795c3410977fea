// PNG through libpng's simplified reading interface, which keeps libpng's longjmp inside
// libpng and reports failures as a return value and a message.
#include <png.h>

#include <memory>

#include "convert/Decoders.h"

namespace vantrel::convert::detail {

RgbaImage DecodePng(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Frees libpng's state on every way out, thrown errors included.
    const auto release = [](png_image* p) { png_image_free(p); };
    const std::unique_ptr<png_image, decltype(release)> guard(&png, release);

    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    CheckPictureSize("PNG", png.width, png.height, maxPixels);
    // 8-bit sRGB with straight alpha: palettes, grey, 16-bit channels and tRNS are expanded.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image = BlankImage(png.width, png.height);
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    return image;
}

}  // namespace vantrel::convert::detail
