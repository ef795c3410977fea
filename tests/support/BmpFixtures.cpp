// SPDX-License-Identifier: MIT
// The test-side BMP writers.
#include "tests/support/BmpFixtures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vantrel::testing {

namespace {

// Color keeps red in its low byte, green in the next and blue in the third, so 0x0000FF is pure
// red; these helpers take each channel out as 0..255.
std::uint32_t Red(Color c) {
    return c & 0xFF;
}
std::uint32_t Green(Color c) {
    return (c >> 8) & 0xFF;
}
std::uint32_t Blue(Color c) {
    return (c >> 16) & 0xFF;
}

// Header sizes in bytes; V5_124 leaves the switch so that every path, an out-of-range value
// included, ends at the return of 124.
std::uint32_t HeaderSize(BmpHeader header) {
    switch (header) {
        case BmpHeader::Core12:
            return 12;
        case BmpHeader::Info40:
            return 40;
        case BmpHeader::V2_52:
            return 52;
        case BmpHeader::V3_56:
            return 56;
        case BmpHeader::V4_108:
            return 108;
        case BmpHeader::V5_124:
            break;
    }
    return 124;
}

std::uint32_t Spread(std::uint32_t value, int bits) {
    // The nearest 8-bit value to value / (2^bits - 1) of full scale.
    const double max = (1 << bits) - 1;
    // For example 32 of 6 bits gives 32 * 255 / 63 = 129.5, rounded to 130, and 63 gives 255.
    return static_cast<std::uint32_t>(std::lround(value * 255.0 / max));
}

// Run-length rows, bottom row first: runs of two or more equal pixels as counted runs, stretches
// of three or more single pixels in literal mode, the rest as runs of one.
Bytes RunLengthData(const std::vector<std::vector<std::uint8_t>>& bottomUpRows, bool fourBits) {
    Bytes out;
    // Rows are written in the order given; each ends with the end-of-line escape 0 0, except the
    // last, which ends with 0 1, end of bitmap.
    for (std::size_t r = 0; r < bottomUpRows.size(); ++r) {
        const auto& row = bottomUpRows[r];
        std::size_t x = 0;
        while (x < row.size()) {
            std::size_t run = 1;
            // A run stops at 255 because its count is one byte.
            while (x + run < row.size() && row[x + run] == row[x] && run < 255) {
                ++run;
            }
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                // A four-bit counted run alternates its two nibbles, so both are set to the same
                // index to repeat one colour.
                out.push_back(fourBits ? static_cast<std::uint8_t>(row[x] << 4 | row[x]) : row[x]);
                x += run;
                continue;
            }
            std::size_t singles = 1;
            // Counts pixels up to, but not into, the next pair of equal pixels, which is left for
            // a counted run. For a row 1 2 3 3 this stops at two, so 1 and 2 go out as runs of one
            // and 3 3 as the run 2 3.
            while (x + singles < row.size() && singles < 255 &&
                   (x + singles + 1 >= row.size() || row[x + singles] != row[x + singles + 1])) {
                ++singles;
            }
            // Literal mode needs three or more pixels, because a count of 0, 1 or 2 after the zero
            // byte is an escape (end of line, end of bitmap, delta).
            if (singles < 3) {
                out.push_back(1);
                out.push_back(fourBits ? static_cast<std::uint8_t>(row[x] << 4) : row[x]);
                ++x;
                continue;
            }
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(singles));
            Bytes literal;
            for (std::size_t k = 0; k < singles; ++k) {
                if (!fourBits) {
                    literal.push_back(row[x + k]);
                } else if (k % 2 == 0) {
                    literal.push_back(static_cast<std::uint8_t>(row[x + k] << 4));
                } else {
                    literal.back() = static_cast<std::uint8_t>(literal.back() | row[x + k]);
                }
            }
            // Literal data must end on a 16-bit boundary: five four-bit pixels fill three bytes
            // and get one byte of padding.
            if (literal.size() % 2 != 0) {
                literal.push_back(0);
            }
            out.insert(out.end(), literal.begin(), literal.end());
            x += singles;
        }
        out.push_back(0);
        out.push_back(r + 1 == bottomUpRows.size() ? 1 : 0);
    }
    return out;
}

}  // namespace

// The name tables are indexed by enum value, so their order must match the enum declarations;
// {Info40, 8, Rle8, BottomUp} gives "info40_8bit_rle8_bottomup".
std::string VariantName(const BmpVariant& v) {
    static const char* const headers[] = {"core12", "info40", "v2_52", "v3_56", "v4_108", "v5_124"};
    static const char* const packings[] = {"plain", "rle4", "rle8", "bitfields"};
    return std::string(headers[static_cast<int>(v.header)]) + "_" + std::to_string(v.bitCount) +
           "bit_" + packings[static_cast<int>(v.packing)] +
           (v.rows == RowOrder::TopDown ? "_topdown" : "_bottomup");
}

Bytes WriteBmp(const Picture& picture, const BmpVariant& v) {
    const int width = picture.width();
    const int height = picture.height();
    const bool core = v.header == BmpHeader::Core12;

    std::vector<Color> palette;
    std::map<Color, std::uint8_t> index;
    if (v.bitCount <= 8) {
        // Each distinct colour gets one slot, in order of first appearance; a picture with three
        // colours fits 4 or 8 bits but throws at 1 bit.
        for (Color c : picture.pixels()) {
            if (!index.contains(c)) {
                index[c] = static_cast<std::uint8_t>(palette.size());
                palette.push_back(c);
            }
        }
        if (palette.size() > (1u << v.bitCount)) {
            throw std::logic_error("too many colours for the bit count");
        }
    }

    // Masks: 5-6-5 for 16-bit bit fields, the low three bytes for 32-bit ones.
    const bool sixBitGreen = v.packing == BmpPacking::BitFields && v.bitCount == 16;
    const std::uint32_t masks[3] = {sixBitGreen ? 0xF800u : 0x00FF0000u,
                                    sixBitGreen ? 0x07E0u : 0x0000FF00u,
                                    sixBitGreen ? 0x001Fu : 0x000000FFu};

    std::vector<std::vector<std::uint8_t>> fileRows;  // in file order
    for (int i = 0; i < height; ++i) {
        // Bottom-up files store the last picture row first, top-down ones row 0 first.
        const int y = v.rows == RowOrder::TopDown ? i : height - 1 - i;
        std::vector<std::uint8_t> row;
        // Run-length rows hold one palette index per pixel, unpacked and unpadded; RunLengthData
        // does the packing.
        if (v.packing == BmpPacking::Rle4 || v.packing == BmpPacking::Rle8) {
            for (int x = 0; x < width; ++x) {
                row.push_back(index.at(picture.pixel(x, y)));
            }
            fileRows.push_back(row);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const Color c = picture.pixel(x, y);
            switch (v.bitCount) {
                case 1:
                    // One-bit rows put x = 0 in the top bit of each byte, so a new byte starts
                    // every eight pixels.
                    if (x % 8 == 0) {
                        row.push_back(0);
                    }
                    row.back() = static_cast<std::uint8_t>(row.back() | index.at(c) << (7 - x % 8));
                    break;
                case 4:
                    if (x % 2 == 0) {
                        row.push_back(static_cast<std::uint8_t>(index.at(c) << 4));
                    } else {
                        row.back() = static_cast<std::uint8_t>(row.back() | index.at(c));
                    }
                    break;
                case 8:
                    row.push_back(index.at(c));
                    break;
                case 16: {
                    // 5-6-5 puts red in bits 11-15, green's top six bits in 5-10 and blue in 0-4;
                    // 5-5-5 moves red to bits 10-14 and leaves bit 15 zero. White gives 0xFFFF and
                    // 0x7FFF, stored low byte first.
                    const std::uint32_t value =
                        sixBitGreen ? (Red(c) >> 3) << 11 | (Green(c) >> 2) << 5 | Blue(c) >> 3
                                    : (Red(c) >> 3) << 10 | (Green(c) >> 3) << 5 | Blue(c) >> 3;
                    row.push_back(static_cast<std::uint8_t>(value & 0xFF));
                    row.push_back(static_cast<std::uint8_t>(value >> 8));
                    break;
                }
                case 24:
                    row.insert(row.end(), {static_cast<std::uint8_t>(Blue(c)),
                                           static_cast<std::uint8_t>(Green(c)),
                                           static_cast<std::uint8_t>(Red(c))});
                    break;
                case 32:
                    // The fourth byte is left over (alpha or nothing) and must be ignored.
                    row.insert(
                        row.end(),
                        {static_cast<std::uint8_t>(Blue(c)), static_cast<std::uint8_t>(Green(c)),
                         static_cast<std::uint8_t>(Red(c)), static_cast<std::uint8_t>(0x5A)});
                    break;
            }
        }
        // Plain rows are padded to a multiple of four bytes: width 5 at 24 bits is 15 bytes,
        // padded to 16.
        while (row.size() % 4 != 0) {
            row.push_back(0);
        }
        fileRows.push_back(row);
    }

    Bytes pixels;
    if (v.packing == BmpPacking::Rle4 || v.packing == BmpPacking::Rle8) {
        pixels = RunLengthData(fileRows, v.packing == BmpPacking::Rle4);
    } else {
        for (const auto& row : fileRows) {
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
    }

    const std::uint32_t headerSize = HeaderSize(v.header);
    // With a 40-byte header the three masks follow it as 12 bytes of their own; larger headers
    // hold them inside.
    const bool masksAfterHeader = v.packing == BmpPacking::BitFields && headerSize == 40;
    const std::uint32_t entrySize = core ? 3 : 4;
    // Core headers take a full table of 2^bitCount three-byte entries, the others four-byte
    // entries, one per colour used.
    const std::uint32_t paletteBytes =
        v.bitCount <= 8
            ? (core ? (1u << v.bitCount) : static_cast<std::uint32_t>(palette.size())) * entrySize
            : 0;
    // Pixel data starts after the 14-byte file header, the info header, any separate masks and the
    // palette: Info40 at 8 bits with 4 colours gives 14 + 40 + 16 = 70.
    const std::uint32_t offBits = 14 + headerSize + (masksAfterHeader ? 12 : 0) + paletteBytes;

    Bytes out;
    out.push_back('B');
    out.push_back('M');
    AppendU32(out, offBits + static_cast<std::uint32_t>(pixels.size()));
    AppendU32(out, 0);
    AppendU32(out, offBits);
    AppendU32(out, headerSize);
    if (core) {
        AppendU16(out, static_cast<std::uint32_t>(width));
        AppendU16(out, static_cast<std::uint32_t>(height));
        AppendU16(out, 1);
        AppendU16(out, static_cast<std::uint32_t>(v.bitCount));
    } else {
        AppendU32(out, static_cast<std::uint32_t>(width));
        // A top-down file is marked by a negative height, stored as its two's complement.
        AppendU32(out, static_cast<std::uint32_t>(v.rows == RowOrder::TopDown ? -height : height));
        AppendU16(out, 1);
        AppendU16(out, static_cast<std::uint32_t>(v.bitCount));
        const std::uint32_t compression = v.packing == BmpPacking::Rle8        ? 1
                                          : v.packing == BmpPacking::Rle4      ? 2
                                          : v.packing == BmpPacking::BitFields ? 3
                                                                               : 0;
        AppendU32(out, compression);
        AppendU32(out, static_cast<std::uint32_t>(pixels.size()));
        AppendU32(out, 2835);
        AppendU32(out, 2835);
        // This count equals the palette entries written below, so a reader must take the palette
        // length from it.
        AppendU32(out, static_cast<std::uint32_t>(palette.size()));  // colours used
        AppendU32(out, 0);
        if (headerSize > 40) {
            // Masks inside the header are meaningful only with bit fields; otherwise they hold
            // values that a reader must not use.
            const bool used = v.packing == BmpPacking::BitFields;
            AppendU32(out, used ? masks[0] : 0x000000FFu);
            AppendU32(out, used ? masks[1] : 0x0000FF00u);
            AppendU32(out, used ? masks[2] : 0x00FF0000u);
            if (headerSize >= 56) {
                AppendU32(out, 0);  // alpha mask
            }
            if (headerSize >= 108) {
                AppendU32(out, 0x73524742);  // 'sRGB'
            }
            // Zeroes what is left of the header: V4_108 has written 60 bytes up to the
            // colour-space word and V5_124 the same, so both are filled to their full size.
            while (out.size() < 14 + headerSize) {
                out.push_back(0);
            }
        }
    }
    if (masksAfterHeader) {
        for (std::uint32_t mask : masks) {
            AppendU32(out, mask);
        }
    }
    if (v.bitCount <= 8) {
        const std::size_t entries = core ? (1u << v.bitCount) : palette.size();
        for (std::size_t i = 0; i < entries; ++i) {
            // Core palette entries past the picture's colours are black.
            const Color c = i < palette.size() ? palette[i] : 0;
            out.push_back(static_cast<std::uint8_t>(Blue(c)));
            out.push_back(static_cast<std::uint8_t>(Green(c)));
            out.push_back(static_cast<std::uint8_t>(Red(c)));
            if (!core) {
                out.push_back(0);
            }
        }
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Picture PatternPicture(int width, int height, const std::vector<Color>& colors) {
    Picture picture = Picture::bitmap(width, height);
    const int n = static_cast<int>(colors.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // On the left the index changes every third pixel, giving runs of three; on the right
            // it steps by 7 per pixel, and each row shifts the pattern. colors must not be empty,
            // since its size is the divisor.
            const int i = x < width / 2 ? (x / 3 + y) % n : (x * 7 + y * 3) % n;
            picture.setPixel(x, y, colors[static_cast<std::size_t>(i)]);
        }
    }
    return picture;
}

std::vector<Color> SomeColors(int count) {
    // Starts from four greys and adds multiples of a fixed constant kept to 24 bits, skipping
    // repeats; the final resize keeps the first count, so a count below four returns only the
    // leading greys.
    std::vector<Color> colors = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    for (std::uint32_t i = 1; static_cast<int>(colors.size()) < count; ++i) {
        const Color c = (i * 0x9E3779u) & 0xFFFFFF;
        if (std::find(colors.begin(), colors.end(), c) == colors.end()) {
            colors.push_back(c);
        }
    }
    colors.resize(static_cast<std::size_t>(count));
    return colors;
}

Picture As16Bit(const Picture& picture, bool sixBitGreen) {
    Picture out = picture;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Color c = picture.pixel(x, y);
            // Red 0x84 keeps 16 of 5 bits and comes back as 132; with six green bits, 0x80 keeps
            // 32 and comes back as 130.
            const int greenBits = sixBitGreen ? 6 : 5;
            out.setPixel(x, y,
                         Spread(Red(c) >> 3, 5) |
                             Spread(Green(c) >> (8 - greenBits), greenBits) << 8 |
                             Spread(Blue(c) >> 3, 5) << 16);
        }
    }
    return out;
}

}  // namespace vantrel::testing
