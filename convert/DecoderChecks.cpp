// SPDX-License-Identifier: MIT
// The size checks and messages that every decoder shares, the linked ones and the module's.
#include <limits>
#include <string>

#include "base/Error.h"
#include "convert/Decoders.h"

namespace vantrel::convert::detail {

void CheckPictureSize(const char* format, std::uint64_t width, std::uint64_t height,
                      std::uint64_t maxPixels) {
    if (width == 0 || height == 0) {
        throw Error(std::string("The ") + format + " picture has no pixels");
    }
    // Either side alone past the limit also keeps the product from overflowing.
    if (width > maxPixels || height > maxPixels || width * height > maxPixels ||
        width > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
        height > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        throw Error(std::string("The ") + format + " picture is " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels; at most " + std::to_string(maxPixels) +
                    " pixels can be converted");
    }
}

RgbaImage BlankImage(std::uint64_t width, std::uint64_t height) {
    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
    return image;
}

void ThrowDamaged(const char* format, const char* detail) {
    throw Error(std::string("The ") + format + " picture is damaged (" + detail + ")");
}

}  // namespace vantrel::convert::detail
