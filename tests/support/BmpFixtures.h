// SPDX-License-Identifier: MIT
// Test-side BMP writers, one per variant, written apart from the program's own writer so that a
// shared misreading of the format cannot hide; and small pictures to feed them.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logo/Picture.h"
#include "tests/support/Bytes.h"

namespace vantrel::testing {

enum class BmpHeader { Core12, Info40, V2_52, V3_56, V4_108, V5_124 };
enum class BmpPacking { Plain, Rle4, Rle8, BitFields };
enum class RowOrder { BottomUp, TopDown };

struct BmpVariant {
    BmpHeader header;
    int bitCount;
    BmpPacking packing;
    RowOrder rows;
};

std::string VariantName(const BmpVariant& variant);
inline void PrintTo(const BmpVariant& variant, std::ostream* out) {
    *out << VariantName(variant);
}

// The picture in the given variant. Palette variants take the picture's colours in order of
// first appearance (at most 2^bitCount of them). 16-bit variants keep the top 5 bits of each
// channel (5-6-5 with bit fields, 5-5-5 without); 32-bit bit fields put red, green and blue in
// the low three bytes and garbage in the top byte.
Bytes WriteBmp(const Picture& picture, const BmpVariant& variant);

// A width × height picture cycling through `colors`, with runs of equal pixels on the left and
// changes at every pixel on the right, so that run-length variants use both of their modes.
Picture PatternPicture(int width, int height, const std::vector<Color>& colors);

// `count` distinct colours, the four greys among them.
std::vector<Color> SomeColors(int count);

// What a 16-bit variant gives back for a picture: each channel cut to its stored bits and then
// scaled to the nearest of 0..255 (31 of 5 bits becomes 255, 16 becomes 132).
Picture As16Bit(const Picture& picture, bool sixBitGreen);

}  // namespace vantrel::testing
