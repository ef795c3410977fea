// SPDX-License-Identifier: MIT
// Reading the images of an .ico file into QImages without Qt's ICO plugin.
#include "app/WindowIcon.h"

#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/LittleEndian.h"

namespace vantrel::app {

namespace {

constexpr qsizetype kDirectorySize = 6;
// Each 16-byte directory entry keeps the length of its image data at bytes 8 to 11 and the data's
// offset in the file at bytes 12 to 15.
constexpr qsizetype kEntrySize = 16;
// Only the 40-byte info header is read; its own size field, at offset 0, must hold exactly this
// value.
constexpr qsizetype kInfoHeaderSize = 40;
// The stored height counts colour rows and mask rows, so it may reach twice this.
constexpr int kMaxSide = 256;

std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

std::uint32_t U16(const QByteArray& bytes, qsizetype at) {
    return ReadLe16(Bytes(bytes), static_cast<std::size_t>(at));
}

std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return ReadLe32(Bytes(bytes), static_cast<std::size_t>(at));
}

// Row length in bytes, rounded up to a multiple of 4: 10 pixels at 4 bits give (40 + 31) / 32 * 4
// = 8 bytes, and at 1 bit (10 + 31) / 32 * 4 = 4 bytes.
qsizetype Stride(int width, int bits) {
    return (static_cast<qsizetype>(width) * bits + 31) / 32 * 4;
}

// A DIB as an icon holds it: a 40-byte header whose height counts the colour rows and the mask
// rows, the palette, the colour rows and the 1-bit AND mask, both bottom-up. Null when broken.
QImage ReadDib(const QByteArray& dib) {
    // This check also keeps the header fields read below, at offsets 4 to 35, within the data.
    if (dib.size() < kInfoHeaderSize || U32(dib, 0) != kInfoHeaderSize) {
        return {};
    }
    const auto width = static_cast<std::int32_t>(U32(dib, 4));
    const auto doubleHeight = static_cast<std::int32_t>(U32(dib, 8));
    const int bits = static_cast<int>(U16(dib, 14));
    const std::uint32_t compression = U32(dib, 16);
    const std::uint32_t used = U32(dib, 32);
    if (width <= 0 || width > kMaxSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxSide ||
        compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return {};
    }
    const int height = doubleHeight / 2;
    // Depths above 8 bits have no palette. A count of 0 means a full palette, and larger counts
    // are cut to 1 << bits: at 4 bits, 0 gives 16 entries, or 64 bytes.
    const std::uint32_t entries =
        bits > 8 ? 0 : (used == 0 ? 1u << bits : std::min<std::uint32_t>(used, 1u << bits));
    const qsizetype paletteAt = kInfoHeaderSize;
    const qsizetype pixelsAt = paletteAt + static_cast<qsizetype>(entries) * 4;
    const qsizetype maskAt = pixelsAt + Stride(width, bits) * height;
    // Every colour and mask byte read below lies before this end, so this one comparison bounds
    // all of them.
    if (maskAt + Stride(width, 1) * height > dib.size()) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        const qsizetype line = pixelsAt + Stride(width, bits) * row;
        const qsizetype maskLine = maskAt + Stride(width, 1) * row;
        // Rows are stored bottom-up, so the first stored row becomes the image's last line.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - row));
        for (int x = 0; x < width; ++x) {
            QRgb colour = 0;
            if (bits <= 8) {
                const qsizetype bitAt = static_cast<qsizetype>(x) * bits;
                const auto byte = static_cast<std::uint8_t>(dib[line + bitAt / 8]);
                // Pixels fill each byte from its high bits down: at 4 bits, x = 1 gives bitAt 4
                // and a shift of 8 - 4 - 4 = 0, which is the low nibble.
                const std::uint32_t index =
                    (byte >> (8 - bits - static_cast<int>(bitAt % 8))) & ((1u << bits) - 1);
                // An index past the palette leaves colour 0, which ends up opaque black unless the
                // mask clears it.
                if (index < entries) {
                    const qsizetype at = paletteAt + static_cast<qsizetype>(index) * 4;
                    // Palette entries are stored as blue, green, red and an unused byte.
                    colour = qRgb(static_cast<std::uint8_t>(dib[at + 2]),
                                  static_cast<std::uint8_t>(dib[at + 1]),
                                  static_cast<std::uint8_t>(dib[at]));
                }
            } else {
                const qsizetype at = line + static_cast<qsizetype>(x) * (bits / 8);
                colour = qRgba(static_cast<std::uint8_t>(dib[at + 2]),
                               static_cast<std::uint8_t>(dib[at + 1]),
                               static_cast<std::uint8_t>(dib[at]),
                               bits == 32 ? static_cast<std::uint8_t>(dib[at + 3]) : 0xFF);
            }
            // Mask bits run from the most significant bit of each byte; a set bit makes the pixel
            // fully transparent.
            const bool masked =
                (static_cast<std::uint8_t>(dib[maskLine + x / 8]) >> (7 - x % 8)) & 1;
            // Only 32-bit pixels keep their own alpha; every other depth is made opaque.
            out[x] = masked ? qRgba(0, 0, 0, 0) : (bits == 32 ? colour : (colour | 0xFF000000u));
        }
    }
    return image;
}

}  // namespace

QList<IconImage> ReadIconImages(const QByteArray& ico) {
    QList<IconImage> images;
    // The reserved word must be 0 and the type must be 1.
    if (ico.size() < kDirectorySize || U16(ico, 0) != 0 || U16(ico, 2) != 1) {
        return images;
    }
    const qsizetype count = U16(ico, 4);
    if (kDirectorySize + count * kEntrySize > ico.size()) {
        return images;
    }
    static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = kDirectorySize + i * kEntrySize;
        const std::uint32_t length = U32(ico, entry + 8);
        const std::uint32_t offset = U32(ico, entry + 12);
        // The sum is taken in 64 bits so that an offset near 2^32 cannot wrap around. An entry
        // outside the file is skipped without ending the loop.
        if (std::uint64_t{offset} + length > static_cast<std::uint64_t>(ico.size())) {
            continue;
        }
        const QByteArray data = ico.mid(offset, length);
        IconImage image;
        // PNG entries are recognised by their signature, not by a header field, and are recorded
        // as 32 bits a pixel.
        if (data.startsWith(kPngSignature)) {
            image.image.loadFromData(data, "PNG");
            image.image = image.image.convertToFormat(QImage::Format_ARGB32);
            image.bitsPerPixel = 32;
        } else {
            image.image = ReadDib(data);
            // If ReadDib failed, the image is null and the entry is dropped below, whatever depth
            // this reads.
            image.bitsPerPixel =
                data.size() >= kInfoHeaderSize ? static_cast<int>(U16(data, 14)) : 0;
        }
        if (!image.image.isNull()) {
            images.append(image);
        }
    }
    return images;
}

QIcon IconFromIco(const QByteArray& ico) {
    QList<IconImage> images = ReadIconImages(ico);
    // A stable sort keeps images of equal depth in their directory order.
    std::stable_sort(images.begin(), images.end(), [](const IconImage& a, const IconImage& b) {
        return a.bitsPerPixel < b.bitsPerPixel;
    });
    QIcon icon;
    for (const IconImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(image.image));
    }
    return icon;
}

}  // namespace vantrel::app
