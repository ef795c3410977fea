// PNG through libpng's simplified reading interface, which keeps libpng's longjmp inside
// libpng and reports failures as a return value and a message.
#include <png.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "base/Error.h"

#include "convert/Decoders.h"

namespace vantrel::convert::detail {
namespace {

std::uint32_t Be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// libpng refuses a side past its limit as "Invalid IHDR data", as if the file were damaged: the
// header's size is checked first, so that a picture too large is called too large.
void CheckHeaderSize(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    // The signature (8 bytes), then IHDR's length and type, then its width and height.
    constexpr std::size_t kWidthAt = 16;
    constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
    if (bytes.size() < kWidthAt + 8 ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 12)) {
        return;
    }
    const std::uint32_t width = Be32(bytes, kWidthAt);
    const std::uint32_t height = Be32(bytes, kWidthAt + 4);
    if (width == 0 || height == 0) {
        return;  // libpng's own message says what is wrong
    }
    CheckPictureSize("PNG", width, height, maxPixels);
    if (width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX) {
        throw Error("The PNG picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; at most " + std::to_string(PNG_USER_WIDTH_MAX) +
                    " pixels a side can be read");
    }
}

}  // namespace

RgbaImage DecodePng(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Frees libpng's state on every way out, thrown errors included.
    const auto release = [](png_image* p) { png_image_free(p); };
    const std::unique_ptr<png_image, decltype(release)> guard(&png, release);

    CheckHeaderSize(bytes, maxPixels);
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
