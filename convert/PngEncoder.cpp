// SPDX-License-Identifier: MIT
// PNG writing through libpng's simplified interface, which keeps libpng's longjmp inside libpng.
#include "convert/PngEncoder.h"

#include <png.h>

#include <string>

#include "base/Error.h"

namespace vantrel::convert {

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    if (!picture.isBitmap() || picture.width() <= 0 || picture.height() <= 0) {
        throw Error("The picture has no pixels to write");
    }
    // Three bytes a pixel: the colour's top byte is not written.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.pixels().size() * 3);
    for (const Color color : picture.pixels()) {
        // 0x00BBGGRR: red in the low byte.
        rgb.insert(rgb.end(),
                   {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                    static_cast<std::uint8_t>(color >> 16)});
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width());
    png.height = static_cast<png_uint_32>(picture.height());
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    // The first call works out the encoded size into `size`; the second writes it, and the final
    // resize trims the buffer to the length actually written. Row stride 0 means the rows are
    // packed one after another.
    if (png_image_write_get_memory_size(png, size, 0, rgb.data(), 0, nullptr) != 0) {
        bytes.resize(size);
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr) != 0) {
            bytes.resize(size);
            return bytes;
        }
    }
    // The message is copied before png_image_free releases libpng's state.
    const std::string reason = png.message;
    png_image_free(&png);
    throw Error("Cannot make a PNG picture (" + reason + ")");
}

}  // namespace vantrel::convert
