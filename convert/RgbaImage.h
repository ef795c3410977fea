// SPDX-License-Identifier: MIT
// A decoded picture in memory: 8-bit sRGB channels with straight (not premultiplied) alpha, the
// one form every reader of the converter delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel::convert {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // Row-major, top row first, four bytes a pixel (R, G, B, A); width × height × 4 bytes.
    std::vector<std::uint8_t> rgba;
    // When the image stands for a larger picture that was read reduced, that picture's size,
    // whose aspect ratio the logo's size follows; 0 when the image is the picture itself.
    int pictureWidth = 0;
    int pictureHeight = 0;

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

}  // namespace vantrel::convert
