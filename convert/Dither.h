// SPDX-License-Identifier: MIT
// Reduction of a linear-light grey plane to the logo's four greys, by error diffusion, ordered
// dithering or plain nearest colour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "convert/GreyPlane.h"

namespace vantrel::convert {

enum class DitherMethod { Auto, FloydSteinberg, Atkinson, Ordered, None };

// The light of GreyPalette's four colours (0x00, 0x80, 0xC0, 0xFF), linear, darkest first.
const std::array<float, 4>& PaletteLight();

// The command line's names: "auto", "floyd-steinberg", "atkinson", "ordered", "none".
std::string_view DitherMethodName(DitherMethod method);
std::optional<DitherMethod> DitherMethodNamed(std::string_view name);

// Palette indexes 0..3, one per pixel of `plane`, row-major. Error diffusion carries each
// pixel's error in linear light, row by row in alternating directions (serpentine), so that a
// flat area keeps its light on average; Floyd-Steinberg passes on all of it, Atkinson three
// quarters. Ordered dithering compares with an 8 × 8 Bayer matrix between the two palette
// greys around each value. None takes the nearest grey in linear light. Auto runs
// Floyd-Steinberg with the error measured on four scales, from light itself (as above) through
// light^(1/1.3) and light^(1/1.6) to sRGB's encoding, and keeps the pattern that SeenSimilarity
// finds most like the plane: darker scales put more dots into shadows, which sometimes reads
// better than exact light. The same plane always gives the same indexes.
std::vector<std::uint8_t> QuantiseToPalette(const GreyPlane& plane, DitherMethod method);

}  // namespace vantrel::convert
