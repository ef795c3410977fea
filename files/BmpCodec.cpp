// SPDX-License-Identifier: MIT
// The BMP reader and writer. Every size and offset from the file is checked against the bytes
// that are there before it is used.
#include "files/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <unordered_map>

#include "base/Error.h"
#include "base/LittleEndian.h"
#include "logo/LogoSection.h"

namespace vantrel {

namespace {

// The file header comes first, so any info or core header starts at byte 14.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
// Where the colour masks of a 52-byte or longer info header sit in the file.
constexpr std::size_t kHeaderMasksOffset = kFileHeaderSize + kInfoHeaderSize;

// Any value not listed here falls to the default case in ReadLayout and is refused.
enum Compression : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

// Two distinct errors: Invalid for contents that make no sense, ShortRead for a file that ends too
// soon.
[[noreturn]] void Invalid() {
    throw Error(kInvalidBitmapMessage);
}
[[noreturn]] void ShortRead() {
    throw Error(kStreamReadErrorMessage);
}

// Red goes in the low byte and blue in bits 16 to 23, the order used for every colour in this
// file.
Color Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | green << 8 | blue << 16;
}

// One colour channel of a 16- or 32-bit pixel, given by a contiguous mask.
class Channel {
public:
    Channel() = default;
    // A zero mask leaves shift and max at 0, which expand reads as a missing channel.
    explicit Channel(std::uint32_t mask) : m_mask(mask) {
        if (mask == 0) {
            return;
        }
        m_shift = static_cast<unsigned>(std::countr_zero(mask));
        m_max = mask >> m_shift;
        // The AND is zero only if m_max is all ones. Mask 0x07E0 gives shift 5 and max 0x3F,
        // accepted; 0x0500 gives max 5, and 5 & 6 = 4, so it is refused.
        if ((m_max & (m_max + 1)) != 0) {
            Invalid();  // holes in the mask
        }
    }

    std::uint32_t mask() const { return m_mask; }

    // The channel's value scaled to 0..255, rounding to nearest; a missing channel is 0.
    std::uint32_t expand(std::uint32_t pixel) const {
        if (m_max == 0) {
            return 0;
        }
        // 64 bits keep value × 255 from wrapping when a 32-bit mask is wide.
        const std::uint64_t value = (pixel & m_mask) >> m_shift;
        // Adding half of max rounds to nearest: a 5-bit 16 gives (16 × 255 + 15) / 31 = 132, and
        // 31 gives 255.
        return static_cast<std::uint32_t>((value * 255 + m_max / 2) / m_max);
    }

private:
    std::uint32_t m_mask = 0;
    unsigned m_shift = 0;
    std::uint32_t m_max = 0;
};

// What DecodeBmp needs, filled only with values ReadLayout has checked.
struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // True for a negative info-header height: rows are stored from the top.
    bool topDown = false;
    unsigned bitCount = 0;
    std::uint32_t compression = kBiRgb;
    // Filled only for 1, 4 and 8 bits, and may hold fewer than 2^bitCount entries.
    std::vector<Color> palette;
    // Set only for 16 and 32 bits; otherwise left empty.
    Channel red, green, blue;
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;  // bytes of pixel data from dataOffset, all inside the file
};

// 12 is the core header; 40 is the info header, and 52, 56, 108 and 124 are its longer forms.
bool IsKnownHeaderSize(std::uint32_t size) {
    return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
           size == 108 || size == 124;
}

// Reads and checks the headers, palette and masks. Short reads are told apart from contents
// that make no sense, in the order the bytes come in the file.
BmpLayout ReadLayout(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < kFileHeaderSize) {
        ShortRead();
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        Invalid();
    }
    // The pixel data offset sits at byte 10 of the file header.
    const std::uint32_t offBits = ReadLe32(bytes, 10);
    // Four more bytes are needed for the header size field.
    if (size < kFileHeaderSize + 4) {
        ShortRead();
    }
    const std::uint32_t headerSize = ReadLe32(bytes, kFileHeaderSize);
    if (!IsKnownHeaderSize(headerSize)) {
        Invalid();
    }
    // The whole header must be present before any of its fields is read.
    if (size < kFileHeaderSize + headerSize) {
        ShortRead();
    }

    BmpLayout layout;
    std::uint32_t colorsUsed = 0;
    std::uint32_t imageSize = 0;
    // Core-header palette entries are 3 bytes; all others are 4.
    std::size_t paletteEntrySize = 4;
    unsigned planes = 0;
    const std::size_t h = kFileHeaderSize;
    if (headerSize == kCoreHeaderSize) {
        // The core header holds unsigned 16-bit sizes and no compression field, so it stays
        // bottom-up and uncompressed.
        layout.width = ReadLe16(bytes, h + 4);
        layout.height = ReadLe16(bytes, h + 6);
        planes = ReadLe16(bytes, h + 8);
        layout.bitCount = ReadLe16(bytes, h + 10);
        paletteEntrySize = 3;
        if (layout.bitCount == 16 || layout.bitCount == 32) {
            Invalid();  // the core header knows only palettes and 24 bits
        }
    } else {
        const auto width = static_cast<std::int32_t>(ReadLe32(bytes, h + 4));
        const auto height = static_cast<std::int32_t>(ReadLe32(bytes, h + 8));
        planes = ReadLe16(bytes, h + 12);
        layout.bitCount = ReadLe16(bytes, h + 14);
        layout.compression = ReadLe32(bytes, h + 16);
        imageSize = ReadLe32(bytes, h + 20);
        colorsUsed = ReadLe32(bytes, h + 32);
        // INT32_MIN has no positive counterpart, so it cannot be negated into a height.
        if (width < 0 || height == INT32_MIN) {
            Invalid();
        }
        layout.width = static_cast<std::uint32_t>(width);
        layout.topDown = height < 0;
        layout.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    }
    if (planes != 1) {
        Invalid();
    }
    switch (layout.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Invalid();
    }
    const bool bitFields =
        layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields;
    switch (layout.compression) {
        case kBiRgb:
            break;
        case kBiRle8:
        case kBiRle4:
            // Run-length data is always stored bottom-up.
            if (layout.bitCount != (layout.compression == kBiRle8 ? 8u : 4u) || layout.topDown) {
                Invalid();
            }
            break;
        case kBiBitfields:
        case kBiAlphaBitfields:
            if (layout.bitCount != 16 && layout.bitCount != 32) {
                Invalid();
            }
            break;
        default:
            Invalid();
    }
    // Each side is checked alone, and the product is taken in 64 bits, so no multiplication can
    // wrap.
    if (layout.width > kMaxPicturePixels || layout.height > kMaxPicturePixels ||
        std::uint64_t{layout.width} * layout.height > kMaxPicturePixels) {
        Invalid();
    }

    // Just past the header, where a 40-byte header's masks begin, or else the palette.
    std::size_t position = kFileHeaderSize + headerSize;
    if (bitFields) {
        std::size_t masksAt = kHeaderMasksOffset;
        if (headerSize == kInfoHeaderSize) {
            // A 40-byte header is followed by the masks; longer headers hold them.
            const std::size_t maskBytes = layout.compression == kBiAlphaBitfields ? 16 : 12;
            if (size < position + maskBytes) {
                ShortRead();
            }
            masksAt = position;
            position += maskBytes;
        }
        // Only red, green and blue are read. For headers of 52 bytes or more, the masks lie at
        // file offset 54, inside the header already checked as present.
        const std::uint32_t masks[] = {ReadLe32(bytes, masksAt), ReadLe32(bytes, masksAt + 4),
                                       ReadLe32(bytes, masksAt + 8)};
        for (std::uint32_t mask : masks) {
            // A 16-bit pixel has no bits above 0xFFFF, so such a mask could never match.
            if (layout.bitCount == 16 && mask > 0xFFFF) {
                Invalid();
            }
        }
        layout.red = Channel(masks[0]);
        layout.green = Channel(masks[1]);
        layout.blue = Channel(masks[2]);
    } else if (layout.bitCount == 16) {
        // Without bitfields, 16-bit pixels are 5-5-5, with the top bit unused.
        layout.red = Channel(0x7C00);
        layout.green = Channel(0x03E0);
        layout.blue = Channel(0x001F);
    } else if (layout.bitCount > 16) {
        // Without masks, 24- and 32-bit pixels hold blue, green and red in ascending bytes, which
        // these masks read from the little-endian value.
        layout.red = Channel(0xFF0000);
        layout.green = Channel(0x00FF00);
        layout.blue = Channel(0x0000FF);
    }

    if (layout.bitCount <= 8) {
        // A colorsUsed of 0 means the full palette; a count larger than the bit depth allows is
        // refused.
        const std::uint32_t fullPalette = 1u << layout.bitCount;
        if (colorsUsed > fullPalette) {
            Invalid();
        }
        const std::uint32_t entries = colorsUsed == 0 ? fullPalette : colorsUsed;
        // At most 256 entries of 4 bytes, so the product cannot overflow.
        if (size < position + entries * paletteEntrySize) {
            ShortRead();
        }
        layout.palette.reserve(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = position + i * paletteEntrySize;
            // Entries are stored blue, green, red.
            layout.palette.push_back(Rgb(bytes[at + 2], bytes[at + 1], bytes[at]));
        }
        position += entries * paletteEntrySize;
    }

    // offBits may leave a gap after the palette but may not point into it.
    if (offBits < position) {
        Invalid();  // pixel data inside the headers or the palette
    }
    if (offBits > size) {
        ShortRead();
    }
    layout.dataOffset = offBits;
    const std::size_t available = size - offBits;
    if (layout.compression == kBiRle8 || layout.compression == kBiRle4) {
        if (imageSize > available) {
            ShortRead();
        }
        // An image size of 0 means the run-length data runs to the end of the file.
        layout.dataSize = imageSize == 0 ? available : imageSize;
    } else {
        // Rows are padded to a multiple of 4 bytes: width 10 at 4 bits gives (40 + 31) / 32 × 4 =
        // 8 bytes.
        const std::uint64_t stride = (std::uint64_t{layout.width} * layout.bitCount + 31) / 32 * 4;
        const std::uint64_t needed = stride * layout.height;
        if (needed > available) {
            ShortRead();
        }
        layout.dataSize = static_cast<std::size_t>(needed);
    }
    return layout;
}

Color PaletteColor(const BmpLayout& layout, std::uint32_t index) {
    // An index past a short palette reads as black.
    return index < layout.palette.size() ? layout.palette[index] : kBlack;
}

void DecodeRows(const BmpLayout& layout, std::span<const std::uint8_t> data, Picture& picture) {
    // Same stride as ReadLayout, whose dataSize check keeps every row read inside data.
    const std::size_t stride = (std::size_t{layout.width} * layout.bitCount + 31) / 32 * 4;
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = data.data() + static_cast<std::size_t>(row) * stride;
        // Bottom-up files store the last picture row first.
        const int y = layout.topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            Color color = kBlack;
            switch (layout.bitCount) {
                case 1:
                    // 1-bit pixels come most significant bit first; 4-bit pixels come high nibble
                    // first.
                    color = PaletteColor(layout, (line[ux / 8] >> (7 - ux % 8)) & 1u);
                    break;
                case 4:
                    color = PaletteColor(layout, (line[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0xFu);
                    break;
                case 8:
                    color = PaletteColor(layout, line[ux]);
                    break;
                case 16:
                case 32: {
                    const std::uint32_t pixel = layout.bitCount == 16
                                                    ? ReadLe16(std::span(line + 2 * ux, 2), 0)
                                                    : ReadLe32(std::span(line + 4 * ux, 4), 0);
                    color = Rgb(layout.red.expand(pixel), layout.green.expand(pixel),
                                layout.blue.expand(pixel));
                    break;
                }
                case 24:
                    color = Rgb(line[3 * ux + 2], line[3 * ux + 1], line[3 * ux]);
                    break;
            }
            picture.setPixel(x, y, color);
        }
    }
}

// Run-length data: pairs (count, value) and escapes 0 0 (end of line), 0 1 (end of bitmap),
// 0 2 dx dy (move) and 0 n followed by n literal pixels padded to an even byte count. Pixels
// the data never reaches keep palette colour 0; runs past the right edge are clipped. Data that
// stops before an end-of-bitmap escape and before its last row is full, or inside an escape,
// is a file cut short, whether or not the header gave the data's size.
void DecodeRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                     Picture& picture) {
    const bool fourBits = layout.compression == kBiRle4;
    const std::uint64_t width = layout.width;
    const std::uint64_t height = layout.height;
    std::uint64_t x = 0;
    std::uint64_t y = 0;  // counted from the bottom row
    // Draws one pixel only if it lies left of the right edge, but always advances x, so clipped
    // pixels still move the position.
    auto put = [&](std::uint32_t index) {
        if (x < width) {
            picture.setPixel(static_cast<int>(x), static_cast<int>(height - 1 - y),
                             PaletteColor(layout, index));
        }
        ++x;
    };
    std::size_t i = 0;
    while (y < height) {
        // Each step needs a pair. Running out is an error unless the last row is already full.
        if (i + 2 > data.size()) {
            if (y + 1 == height && x >= width) {
                return;  // the top row is full: only the closing escape is missing
            }
            ShortRead();
        }
        const std::uint8_t count = data[i];
        const std::uint8_t value = data[i + 1];
        i += 2;
        if (count > 0) {
            // Only the pixels left of the edge cost a step.
            const std::uint64_t visible = x < width ? std::min<std::uint64_t>(count, width - x) : 0;
            for (std::uint64_t k = 0; k < visible; ++k) {
                // In 4-bit data a run alternates the value's high and low nibbles.
                put(fourBits ? (k % 2 == 0 ? value >> 4 : value & 0xFu) : value);
            }
            x += count - visible;
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 2 > data.size()) {
                ShortRead();
            }
            // The move adds to both coordinates; a dy that takes y to height or beyond ends the
            // loop.
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            // A 4-bit literal of 5 pixels takes (5 + 1) / 2 = 3 bytes, which the step below pads
            // to 4.
            const std::size_t literalBytes = fourBits ? (value + 1u) / 2 : value;
            if (i + literalBytes > data.size()) {
                ShortRead();
            }
            // Literal pixels past the right edge are skipped, but i still steps over all their
            // bytes.
            for (unsigned k = 0; k < value && x < width; ++k) {
                const std::uint8_t byte = data[i + (fourBits ? k / 2 : k)];
                put(fourBits ? (k % 2 == 0 ? byte >> 4 : byte & 0xFu) : byte);
            }
            i += literalBytes + literalBytes % 2;
        }
    }
}

}  // namespace

// An empty input is a 0 × 0 picture, not an error.
Picture DecodeBmp(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return Picture::bitmap(0, 0);
    }
    const BmpLayout layout = ReadLayout(bytes);
    // ReadLayout has checked that this range lies inside the file.
    const std::span<const std::uint8_t> data = bytes.subspan(layout.dataOffset, layout.dataSize);
    const bool runLength = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    // Run-length pictures start filled with palette colour 0, so pixels the data skips get it.
    // DecodeRows overwrites every pixel of the others.
    Picture picture =
        Picture::bitmap(static_cast<int>(layout.width), static_cast<int>(layout.height),
                        runLength ? PaletteColor(layout, 0) : kBlack);
    // With no pixels there is nothing to decode, and data may be empty.
    if (layout.width == 0 || layout.height == 0) {
        return picture;
    }
    if (runLength) {
        DecodeRunLength(layout, data, picture);
    } else {
        DecodeRows(layout, data, picture);
    }
    return picture;
}

std::vector<std::uint8_t> EncodeBmp(const Picture& picture) {
    // A picture that is not a bitmap is written as 0 × 0.
    const std::uint32_t width =
        picture.isBitmap() ? static_cast<std::uint32_t>(picture.width()) : 0;
    const std::uint32_t height =
        picture.isBitmap() ? static_cast<std::uint32_t>(picture.height()) : 0;
    const std::vector<Color>& pixels = picture.pixels();

    // The palette: the four greys first, so that a logo's pixel indexes are its grey codes.
    std::vector<Color> palette(GreyPalette.begin(), GreyPalette.end());
    // Maps each 24-bit colour to its palette index; the greys take 0 to 3.
    std::unordered_map<Color, std::uint8_t> indexOf;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        indexOf.emplace(palette[i], static_cast<std::uint8_t>(i));
    }
    if (width != 0 && height != 0) {
        for (Color color : pixels) {
            // Only the low 24 bits are written; the top byte is dropped here and in the rows
            // below.
            color &= 0xFFFFFF;
            // The size test lets one colour past 256 in, making the size 257, which selects 24
            // bits. No colour is added after that.
            if (palette.size() <= 256 && !indexOf.contains(color)) {
                indexOf.emplace(color, static_cast<std::uint8_t>(palette.size()));
                palette.push_back(color);
            }
        }
    }
    // Up to 16 colours take 4 bits and up to 256 take 8; more take 24 bits with no palette.
    const std::uint32_t bitCount = palette.size() <= 16 ? 4 : palette.size() <= 256 ? 8 : 24;
    // The palette is written at its full 16 or 256 entries, with the unused ones black.
    const std::uint32_t paletteEntries = bitCount == 24 ? 0 : 1u << bitCount;
    const std::uint32_t stride = (width * bitCount + 31) / 32 * 4;
    // At 4 bits the pixels start at 14 + 40 + 16 × 4 = 118.
    const std::uint32_t dataOffset =
        static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize) + paletteEntries * 4;
    const std::uint32_t imageSize = stride * height;

    std::vector<std::uint8_t> out;
    out.reserve(dataOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    AppendLe32(out, dataOffset + imageSize);
    AppendLe32(out, 0);  // reserved
    AppendLe32(out, dataOffset);
    AppendLe32(out, static_cast<std::uint32_t>(kInfoHeaderSize));
    AppendLe32(out, width);
    AppendLe32(out, height);  // positive: bottom-up
    AppendLe16(out, 1);       // planes
    AppendLe16(out, static_cast<std::uint16_t>(bitCount));
    AppendLe32(out, kBiRgb);
    AppendLe32(out, imageSize);
    AppendLe32(out, 3780);  // 96 dots per inch, in dots per metre
    AppendLe32(out, 3780);
    AppendLe32(out, 0);  // colours used: the full palette
    AppendLe32(out, 0);  // important colours: all
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        const Color color = i < palette.size() ? palette[i] : kBlack;
        out.push_back(static_cast<std::uint8_t>(color >> 16));
        out.push_back(static_cast<std::uint8_t>(color >> 8));
        out.push_back(static_cast<std::uint8_t>(color));
        out.push_back(0);
    }
    // Rows go out bottom row first, matching the positive height.
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint32_t y = height - 1 - row;
        const std::size_t lineStart = out.size();
        for (std::uint32_t x = 0; x < width; ++x) {
            const Color color = pixels[std::size_t{y} * width + x] & 0xFFFFFF;
            if (bitCount == 24) {
                out.push_back(static_cast<std::uint8_t>(color >> 16));
                out.push_back(static_cast<std::uint8_t>(color >> 8));
                out.push_back(static_cast<std::uint8_t>(color));
            } else if (bitCount == 8) {
                // Every colour entered indexOf while the palette held 256 or fewer, so at() finds
                // it at 4 and 8 bits.
                out.push_back(indexOf.at(color));
            } else if (x % 2 == 0) {
                out.push_back(static_cast<std::uint8_t>(indexOf.at(color) << 4));
            } else {
                out.back() = static_cast<std::uint8_t>(out.back() | indexOf.at(color));
            }
        }
        // Pads each row to the stride: width 3 at 4 bits writes 2 bytes and adds 2 zeros to reach
        // 4.
        out.resize(lineStart + stride, 0);
    }
    return out;
}

}  // namespace vantrel
