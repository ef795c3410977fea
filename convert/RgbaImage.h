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

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

}  // namespace vantrel::convert
