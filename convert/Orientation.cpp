// SPDX-License-Identifier: MIT
// EXIF's orientation tag and the eight ways of turning a picture upright.
#include "convert/Orientation.h"

#include <cstring>
#include <utility>

namespace vantrel::convert {

namespace {

// Only an entry with this tag, of type SHORT and a count of 1, is taken as the orientation; any
// other form of it is passed over.
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// Reads unsigned integers of 1 to 4 bytes in the byte order the TIFF header names; offsets count
// from the TIFF header, after any "Exif\0\0" has been cut off.
struct TiffBytes {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    // Nothing past the end is read: out-of-range reads give 0.
    std::uint32_t get(std::size_t at, int size) const {
        // Subtracting rather than adding keeps a huge `at` from wrapping round: with 10 bytes, at
        // 8 and size 4, 2 < 4 gives 0.
        if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) {
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            // Big-endian bytes are taken forward and little-endian ones backward, so the byte
            // shifted in first ends up highest: little-endian bytes 01 02 read as 0x0201.
            const std::size_t index = bigEndian ? at + static_cast<std::size_t>(i)
                                                : at + static_cast<std::size_t>(size - 1 - i);
            value = value << 8 | bytes[index];
        }
        return value;
    }
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> exif) {
    if (exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0) {
        exif = exif.subspan(6);
    }
    if (exif.size() < 8) {
        return 1;
    }
    TiffBytes tiff{exif, false};
    if (std::memcmp(exif.data(), "MM\0*", 4) == 0) {
        tiff.bigEndian = true;
    } else if (std::memcmp(exif.data(), "II*\0", 4) != 0) {
        return 1;
    }
    // A damaged offset reads a count of 0 through `get`, so no entry is looked at.
    const std::size_t directory = tiff.get(4, 4);
    const std::uint32_t entries = tiff.get(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after the 2-byte count: with the directory at 8, entry 1
        // starts at 22. The first entry that would run past the data ends the search.
        const std::size_t entry = directory + 2 + std::size_t{i} * 12;
        if (entry + 12 > exif.size()) {
            break;
        }
        if (tiff.get(entry, 2) == kOrientationTag && tiff.get(entry + 2, 2) == kShortType &&
            tiff.get(entry + 4, 4) == 1) {
            // A SHORT value sits in the first 2 bytes of the entry's 4-byte value field.
            const std::uint32_t value = tiff.get(entry + 8, 2);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

RgbaImage Upright(RgbaImage stored, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return stored;
    }
    const int w = stored.width;
    const int h = stored.height;
    RgbaImage upright;
    // A 4 x 2 picture stored with orientation 6 comes out 2 x 4.
    upright.width = SwapsSides(orientation) ? h : w;
    upright.height = SwapsSides(orientation) ? w : h;
    // Turning keeps the pixel count, so the buffer keeps its size.
    upright.rgba.resize(stored.rgba.size());
    std::uint8_t* out = upright.rgba.data();
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x, out += 4) {
            // The stored pixel shown at (x, y).
            int sx = x;
            int sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y, sy = x;
                    break;
                case 6:
                    sx = y, sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                default:  // 8
                    sx = w - 1 - y, sy = x;
                    break;
            }
            // The stored index uses the stored width and is worked in size_t so large pictures do
            // not overflow int.
            std::memcpy(
                out,
                stored.rgba.data() + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                                      static_cast<std::size_t>(sx)) *
                                         4,
                4);
        }
    }
    return upright;
}

}  // namespace vantrel::convert
