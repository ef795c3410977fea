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

Logo Logo::filled(int width, int height, GreyCode fill) {
    Logo logo;
    logo.width = std::max(width, 0);
    logo.height = std::max(height, 0);
    logo.codes.assign(static_cast<std::size_t>(logo.width) * static_cast<std::size_t>(logo.height),
                      fill);
    return logo;
}

BlockHeader ReadBlockHeader(const SectionBuffer& section, LogoSlot slot) {
    const std::uint32_t offset = BlockOffset(section, slot);
    return {offset, section[offset], section[offset + 1], section[offset + 2]};
}

std::optional<Logo> DecodeBlock(const SectionBuffer& section, LogoSlot slot) {
    const BlockHeader header = ReadBlockHeader(section, slot);
    if (!header.valid()) {
        return std::nullopt;
    }
    Logo logo = Logo::filled(header.width, header.height, kWhiteCode);
    const std::uint32_t bytesPerRow = header.width / 4u;
    std::uint32_t in = header.offset + kBlockHeaderSize;
    auto out = logo.codes.begin();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        for (std::uint32_t c = 0; c < bytesPerRow; ++c) {
            const std::uint8_t data = section[in++];
            for (int shift = 6; shift >= 0; shift -= 2) {
                *out++ = static_cast<GreyCode>((data >> shift) & 3u);
            }
        }
        // Past the stored columns: the white the logo was filled with.
        out += header.width % 4;
    }
    return logo;
}

void EncodeBlock(SectionBuffer& section, LogoSlot slot, const Logo& logo) {
    if (logo.width < 0 || logo.width > kLogoAreaWidth || logo.height < 0 ||
        logo.height > kLogoAreaHeight) {
        throw Error("A logo is at most 96 x 92 pixels");
    }
    const std::uint32_t width = static_cast<std::uint32_t>(logo.width);
    const std::uint32_t height = static_cast<std::uint32_t>(logo.height);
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
    Logo logo = Logo::filled(width, height);
    auto out = logo.codes.begin();
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            *out++ = ColorToGreyCode(static_cast<std::int32_t>(picture.pixel(x, y)));
        }
    }
    return logo;
}

Picture PictureFromLogo(const Logo& logo) {
    Picture picture = Picture::bitmap(logo.width, logo.height, kWhite);
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            picture.setPixel(x, y, GreyPalette[logo.at(x, y) & 3u]);
        }
    }
    return picture;
}

}  // namespace vantrel
