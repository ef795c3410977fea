// SPDX-License-Identifier: MIT
// The four-grey quantisers. All work in linear light, so that the light a pattern gives off on
// average is the light of the grey it stands for.
#include "convert/Dither.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "convert/SeenSimilarity.h"

namespace vantrel::convert {

const std::array<float, 4>& PaletteLight() {
    // Worked out at first use: a table at load time would bring in libm's pow at every start.
    static const std::array<float, 4> light = {0.0f, SrgbToLinear(128.0f / 255.0f),
                                               SrgbToLinear(192.0f / 255.0f), 1.0f};
    return light;
}

namespace {

constexpr std::array<std::pair<DitherMethod, std::string_view>, 5> kNames = {{
    {DitherMethod::Auto, "auto"},
    {DitherMethod::FloydSteinberg, "floyd-steinberg"},
    {DitherMethod::Atkinson, "atkinson"},
    {DitherMethod::Ordered, "ordered"},
    {DitherMethod::None, "none"},
}};

// The nearest of four ascending levels.
std::uint8_t Nearest(float value, const std::array<float, 4>& levels) {
    std::uint8_t index = 0;
    for (std::uint8_t i = 1; i < 4; ++i) {
        if (value > (levels[i - 1] + levels[i]) / 2) {
            index = i;
        }
    }
    return index;
}

// The scale on which error diffusion measures its error: light itself (gamma 1), light raised to
// 1 / gamma, or sRGB's encoding (gamma 0 here). Darker greys get more room on the later scales.
struct LightScale {
    float gamma;

    float encode(float light) const {
        if (gamma == 1.0f) {
            return light;
        }
        light = std::clamp(light, 0.0f, 1.0f);
        return gamma == 0.0f ? LinearToSrgb(light) : std::pow(light, 1.0f / gamma);
    }
};

constexpr LightScale kLinear{1.0f};
// The automatic dither's candidates, from light itself to the eye's scale.
constexpr LightScale kAutoScales[] = {kLinear, {1.3f}, {1.6f}, {0.0f}};

// One pixel's error shared among neighbours: dx along the row in the direction of travel, dy
// rows further down, weight a fraction of the error.
struct Share {
    int dx;
    int dy;
    float weight;
};

constexpr Share kFloydSteinberg[] = {
    {1, 0, 7 / 16.0f}, {-1, 1, 3 / 16.0f}, {0, 1, 5 / 16.0f}, {1, 1, 1 / 16.0f}};
constexpr Share kAtkinson[] = {{1, 0, 1 / 8.0f}, {2, 0, 1 / 8.0f}, {-1, 1, 1 / 8.0f},
                               {0, 1, 1 / 8.0f}, {1, 1, 1 / 8.0f}, {0, 2, 1 / 8.0f}};

template <std::size_t N>
std::vector<std::uint8_t> Diffuse(const GreyPlane& plane, const Share (&shares)[N],
                                  LightScale scale = kLinear) {
    constexpr int kMargin = 2;  // the farthest any share reaches sideways
    constexpr int kRows = 3;    // this row and the two below it
    const int width = plane.width;
    const auto stride = static_cast<std::size_t>(width + 2 * kMargin);
    // Error still to add, for the current row and the next ones, in a ring of rows.
    std::vector<float> pending(stride * kRows, 0.0f);
    std::vector<std::uint8_t> indexes(plane.values.size());
    std::array<float, 4> levels = PaletteLight();
    std::vector<float> values = plane.values;
    if (scale.gamma != kLinear.gamma) {
        for (float& level : levels) {
            level = scale.encode(level);
        }
        for (float& value : values) {
            value = scale.encode(value);
        }
    }
    for (int y = 0; y < plane.height; ++y) {
        const int direction = y % 2 == 0 ? 1 : -1;
        float* rowError[kRows];
        for (int r = 0; r < kRows; ++r) {
            rowError[r] =
                pending.data() + static_cast<std::size_t>((y + r) % kRows) * stride + kMargin;
        }
        for (int i = 0; i < width; ++i) {
            const int x = direction > 0 ? i : width - 1 - i;
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x);
            const float value = values[at] + rowError[0][x];
            const std::uint8_t index = Nearest(value, levels);
            indexes[at] = index;
            const float error = value - levels[index];
            for (const Share& share : shares) {
                // Error falling off the sides lands in the margins and is dropped.
                rowError[share.dy][x + share.dx * direction] += error * share.weight;
            }
        }
        std::fill(rowError[0] - kMargin, rowError[0] - kMargin + stride, 0.0f);
    }
    return indexes;
}

// Thresholds 0..63 of the 8 × 8 Bayer matrix, each visited once in an 8 × 8 tile.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

std::vector<std::uint8_t> Ordered(const GreyPlane& plane) {
    const std::array<float, 4>& palette = PaletteLight();
    std::vector<std::uint8_t> indexes(plane.values.size());
    std::size_t at = 0;
    for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x, ++at) {
            const float light = std::clamp(plane.at(x, y), 0.0f, 1.0f);
            std::uint8_t low = 0;
            while (low < 2 && light >= palette[low + 1]) {
                ++low;
            }
            // Where the value lies between its two greys picks the share of pixels that take
            // the lighter one.
            const float position = (light - palette[low]) / (palette[low + 1] - palette[low]);
            const float threshold =
                (static_cast<float>(kBayer[std::size_t(y % 8)][std::size_t(x % 8)]) + 0.5f) / 64.0f;
            indexes[at] = static_cast<std::uint8_t>(position > threshold ? low + 1 : low);
        }
    }
    return indexes;
}

}  // namespace

std::string_view DitherMethodName(DitherMethod method) {
    for (const auto& [known, name] : kNames) {
        if (known == method) {
            return name;
        }
    }
    return "?";
}

std::optional<DitherMethod> DitherMethodNamed(std::string_view name) {
    for (const auto& [method, known] : kNames) {
        if (known == name) {
            return method;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> QuantiseToPalette(const GreyPlane& plane, DitherMethod method) {
    switch (method) {
        case DitherMethod::Auto: {
            const SeenComparison seen(plane);
            std::vector<std::uint8_t> best;
            double bestSimilarity = 0;
            for (const LightScale scale : kAutoScales) {
                std::vector<std::uint8_t> indexes = Diffuse(plane, kFloydSteinberg, scale);
                // Strictly better only, so that ties keep the earlier scale.
                if (const double similarity = seen.similarity(indexes);
                    best.empty() || similarity > bestSimilarity) {
                    best = std::move(indexes);
                    bestSimilarity = similarity;
                }
            }
            return best;
        }
        case DitherMethod::FloydSteinberg:
            return Diffuse(plane, kFloydSteinberg);
        case DitherMethod::Atkinson:
            return Diffuse(plane, kAtkinson);
        case DitherMethod::Ordered:
            return Ordered(plane);
        case DitherMethod::None:
            break;
    }
    std::vector<std::uint8_t> indexes(plane.values.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        indexes[i] = Nearest(plane.values[i], PaletteLight());
    }
    return indexes;
}

}  // namespace vantrel::convert
