// SPDX-License-Identifier: MIT
// Area resampling in linear light, one pass along rows and one along columns.
#include "convert/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "convert/Reduce.h"

namespace vantrel::convert {

namespace {

// Which source pixels make up each output pixel along one axis, and with what weight.
struct Taps {
    std::vector<std::size_t> start;  // per output: index of its first weight in `weights`
    std::vector<int> first;          // per output: its first source pixel
    std::vector<float> weights;      // per output, for consecutive source pixels; sum 1
    int lowest = 0;                  // the source pixels any output uses: [lowest, highest]
    int highest = 0;

    std::size_t count(int i) const {
        const auto u = static_cast<std::size_t>(i);
        // The weight count is the gap to the next output's start, or to the end of `weights` for
        // the last output.
        return (u + 1 < start.size() ? start[u + 1] : weights.size()) - start[u];
    }
};

// Output i covers origin + step·i up to origin + step·(i+1), clamped to the source. Each
// overlapped source pixel gets its overlap, normalised to sum 1. With 10 source pixels and 4
// outputs, output 1 covers 2.5 to 5: pixels 2, 3 and 4 get 0.2, 0.4 and 0.4.
Taps AreaTaps(double origin, double length, int sourceSize, int outputs) {
    Taps taps;
    const double step = length / outputs;
    // `lowest` starts at sourceSize so that any real pixel lowers it.
    taps.lowest = sourceSize;
    for (int i = 0; i < outputs; ++i) {
        const double a = std::clamp(origin + step * i, 0.0, double(sourceSize));
        const double b = std::clamp(origin + step * (i + 1), a, double(sourceSize));
        // The min keeps `j` inside the source when `a` lies on its far edge.
        int j = std::min(static_cast<int>(a), sourceSize - 1);
        taps.start.push_back(taps.weights.size());
        taps.first.push_back(j);
        taps.lowest = std::min(taps.lowest, j);
        const std::size_t begin = taps.weights.size();
        double sum = 0;
        // The do–while takes at least one pixel, so `sum` is never zero. Upscaling 2 pixels to 5,
        // output 2 spans 0.8 to 1.2 and blends both pixels at 0.5 each.
        do {
            // A zero-width span (rounding at the far edge) still takes the pixel it sits on.
            const double w = b > a ? std::min(b, j + 1.0) - std::max(a, double(j)) : 1.0;
            taps.weights.push_back(static_cast<float>(w));
            sum += w;
            taps.highest = std::max(taps.highest, j);
            ++j;
        } while (j < sourceSize && j < b);
        for (std::size_t k = begin; k < taps.weights.size(); ++k) {
            taps.weights[k] = static_cast<float>(taps.weights[k] / sum);
        }
    }
    return taps;
}

const std::array<float, 256>& LinearTable() {
    // Built once, on the first call, like the table in the reduction code.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            values[static_cast<std::size_t>(i)] = SrgbToLinear(static_cast<float>(i) / 255.0f);
        }
        return values;
    }();
    return table;
}

}  // namespace

float SrgbToLinear(float encoded) {
    // A linear segment below the threshold, a 2.4 power above it: 0.5 encoded is about 0.214
    // linear. LinearToSrgb is the inverse.
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float linear) {
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

GreyPlane ResampleLuminance(const RgbaImage& image, const SourceRegion& region, int width,
                            int height) {
    const Taps columns = AreaTaps(region.left, region.width, image.width, width);
    const Taps rows = AreaTaps(region.top, region.height, image.height, height);
    const std::array<float, 256>& light = LinearTable();
    constexpr float kRed = 0.2126f, kGreen = 0.7152f, kBlue = 0.0722f;

    // Rows of the source reduced to the output's width, for the source rows in use only.
    const int usedRows = rows.highest - rows.lowest + 1;
    const auto outWidth = static_cast<std::size_t>(width);
    std::vector<float> narrowed(static_cast<std::size_t>(usedRows) * outWidth);
    // Luminance is computed only for source columns lowest through highest, and `pixel` starts at
    // columns.lowest.
    std::vector<float> luminance(static_cast<std::size_t>(columns.highest - columns.lowest + 1));
    for (int y = rows.lowest; y <= rows.highest; ++y) {
        const std::uint8_t* pixel = image.rgba.data() + (static_cast<std::size_t>(y) *
                                                             static_cast<std::size_t>(image.width) +
                                                         static_cast<std::size_t>(columns.lowest)) *
                                                            4;
        for (float& value : luminance) {
            const std::uint8_t alpha = pixel[3];
            // Opaque pixels skip OnWhite.
            if (alpha == 255) {
                value = kRed * light[pixel[0]] + kGreen * light[pixel[1]] + kBlue * light[pixel[2]];
            } else {
                value = kRed * light[OnWhite(pixel[0], alpha)] +
                        kGreen * light[OnWhite(pixel[1], alpha)] +
                        kBlue * light[OnWhite(pixel[2], alpha)];
            }
            pixel += 4;
        }
        float* out = narrowed.data() + static_cast<std::size_t>(y - rows.lowest) * outWidth;
        for (int x = 0; x < width; ++x) {
            const float* weight = columns.weights.data() + columns.start[std::size_t(x)];
            // `luminance` begins at columns.lowest, so the first source column is offset by that.
            const float* in = luminance.data() + (columns.first[std::size_t(x)] - columns.lowest);
            float sum = 0;
            for (std::size_t k = 0, n = columns.count(x); k < n; ++k) {
                sum += weight[k] * in[k];
            }
            out[x] = sum;
        }
    }

    // The plane starts at zeros, and each output row accumulates its weighted source rows.
    GreyPlane plane{width, height, std::vector<float>(outWidth * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y) {
        float* out = plane.values.data() + static_cast<std::size_t>(y) * outWidth;
        const float* weight = rows.weights.data() + rows.start[std::size_t(y)];
        for (std::size_t k = 0, n = rows.count(y); k < n; ++k) {
            // An output's source rows are consecutive from rows.first[y]. They are offset by
            // rows.lowest because `narrowed` holds only the used rows.
            const float* in =
                narrowed.data() +
                static_cast<std::size_t>(rows.first[std::size_t(y)] - rows.lowest) * outWidth +
                k * outWidth;
            for (std::size_t x = 0; x < outWidth; ++x) {
                out[x] += weight[k] * in[x];
            }
        }
    }
    return plane;
}

}  // namespace vantrel::convert
