// SPDX-License-Identifier: MIT
// EncodePng where there is no libpng (Windows): the PNG chunks written here, the pixels
// compressed with zlib.
#include <zlib.h>

#include <string>

#include "base/Error.h"
#include "convert/PngEncoder.h"

namespace vantrel::convert {
namespace {

// Appends `value` most significant byte first, the byte order PNG uses for chunk lengths and
// header fields; 300, for example, gives 00 00 01 2C.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
    // The length counts only the data. The CRC that follows covers the four type bytes and the
    // data but not the length, so `start` is taken after the length is written.
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // zlib's crc32 is started from 0 and run over everything appended since `start`, which is the
    // type and the data.
    const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    // A picture that is not a bitmap, or that has no positive size, is refused before any bytes
    // are produced.
    if (!picture.isBitmap() || picture.width() <= 0 || picture.height() <= 0) {
        throw Error("The picture has no pixels to write");
    }
    const auto width = static_cast<std::size_t>(picture.width());
    const auto height = static_cast<std::size_t>(picture.height());
    // Each row: filter type 0 (none), then R, G, B.
    std::vector<std::uint8_t> rows;
    // Each row takes one filter byte plus three bytes a pixel, so the reserve is exact: a 10-pixel
    // row is 31 bytes.
    rows.reserve(height * (1 + width * 3));
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::size_t x = 0; x < width; ++x) {
            // 0x00BBGGRR: red in the low byte.
            const Color color = picture.pixels()[y * width + x];
            rows.insert(rows.end(),
                        {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                         static_cast<std::uint8_t>(color >> 16)});
        }
    }
    // compressBound gives the most compress2 can produce for this input, so the buffer is large
    // enough. compress2 then sets packedSize to the real length, and the vector is trimmed to it
    // below.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw Error("Cannot make a PNG picture (zlib failed)");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a sample, RGB, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunks go in the order IHDR, IDAT, IEND, and the whole compressed stream goes into a
    // single IDAT chunk. IEND has no data, so it is 12 bytes: a zero length, the type and the CRC.
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace vantrel::convert
