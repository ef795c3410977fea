// SPDX-License-Identifier: MIT
// A grey picture in linear light, the converter's working form between resampling and the
// four-grey palette, and the sRGB transfer functions that lead into and out of it.
#pragma once

#include <cstddef>
#include <vector>

namespace vantrel::convert {

struct GreyPlane {
    int width = 0;
    int height = 0;
    // Row-major, top row first; 0 is black and 1 white, proportional to emitted light.
    std::vector<float> values;

    float at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// sRGB's transfer function, both ways, on values 0..1.
float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);

}  // namespace vantrel::convert
