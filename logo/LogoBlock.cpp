// SPDX-License-Identifier: MIT
// The block codec and the colour reduction of pictures to grey codes.
#include "logo/LogoBlock.h"

#include <algorithm>

#include "base/Error.h"

namespace vantrel {

namespace {

// Every position stays far inside the buffer: a block starts at most 16,068 bytes in, and a
// header whose bytes are at most 255 reaches at most 255 × 64 bytes further.
static_assert(3 + 255 * 63 + 3 + 255 * 64 < kSectionBufferSize);

}  // namespace

BlockHeader ReadBlockHeader(const SectionBuffer& section, LogoSlot slot) {
    const std::uint32_t offset = BlockOffset(section, slot);
    return {offset, section[offset], section[offset + 1], section[offset + 2]};
}

std::optional<Logo> DecodeBlock(const SectionBuffer& section, LogoSlot slot) {
    const BlockHeader header = ReadBlockHeader(section, slot);
    if (!header.valid()) {
        return std::nullopt;
    }
    // Past the stored columns: the white the logo is filled with.
    Logo logo(header.width, header.height, kWhiteCode);
    const int bytesPerRow = header.width / 4;
    std::uint32_t in = header.offset + kBlockHeaderSize;
    for (int y = 0; y < header.height; ++y) {
        for (int c = 0; c < bytesPerRow; ++c) {
            const std::uint8_t data = section[in++];
            for (int i = 0; i < 4; ++i) {
                logo.set(4 * c + i, y, static_cast<GreyCode>((data >> (6 - 2 * i)) & 3u));
            }
        }
    }
    return logo;
}

void EncodeBlock(SectionBuffer& section, LogoSlot slot, const Logo& logo) {
    // A Logo is never larger than 96 × 92, so the block stays within its header's limits.
    const std::uint32_t width = static_cast<std::uint32_t>(logo.width());
    const std::uint32_t height = static_cast<std::uint32_t>(logo.height());
    const std::uint32_t base = BlockOffset(section, slot);
    section[base] = static_cast<std::uint8_t>((width + 3) & 0xFC);
    section[base + 1] = static_cast<std::uint8_t>(height);
    section[base + 2] = 0;

    const std::uint32_t bytesPerRow = (width + 3) / 4;
    std::uint32_t out = base + kBlockHeaderSize;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t g = 0; g < bytesPerRow; ++g) {
            unsigned packed = 0;
            for (std::uint32_t x = 4 * g; x < 4 * g + 4; ++x) {
                // The columns that round the width up to 4 are white.
                const GreyCode code =
                    x < width ? logo.at(static_cast<int>(x), static_cast<int>(y)) : kWhiteCode;
                packed = packed * 4 + (code & 3u);
            }
            section[out++] = static_cast<std::uint8_t>(packed);
        }
    }
}

GreyCode ColorToGreyCode(std::int32_t color) {
    if (color < 0x404040) {
        return 0;
    }
    if (color < 0xB0B0B0) {
        return 1;
    }
    if (color < 0xD0D0D0) {
        return 2;
    }
    return 3;
}

Logo LogoFromPicture(const Picture& picture, int width, int height) {
    if (picture.kind() == GraphicKind::Icon || picture.kind() == GraphicKind::Metafile) {
        throw Error(kNotABitmapMessage);
    }
    Logo logo(width, height);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            logo.set(x, y, ColorToGreyCode(static_cast<std::int32_t>(picture.pixel(x, y))));
        }
    }
    return logo;
}

Picture PictureFromLogo(const Logo& logo) {
    Picture picture = Picture::bitmap(logo.width(), logo.height(), kWhite);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            picture.setPixel(x, y, GreyPalette[logo.at(x, y)]);
        }
    }
    return picture;
}

}  // namespace vantrel
