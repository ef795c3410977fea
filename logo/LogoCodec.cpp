// The logo decoder and encoder.
#include "logo/LogoCodec.h"

#include "logo/Error.h"

namespace vantrel {

namespace {

// Both positions stay far inside the buffer: a block starts at most 16,068 bytes in, and a
// header whose bytes are at most 255 reaches at most 255 × 64 bytes further.
static_assert(3 + 255 * 63 + 3 + 255 * 64 < kSectionBufferSize);

constexpr int kHalfAreaWidth = kLogoAreaWidth / 2;    // 48
constexpr int kHalfAreaHeight = kLogoAreaHeight / 2;  // 46

}  // namespace

std::uint8_t ColorToGreyCode(std::int32_t color) {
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

void DecodeLogo(EditorState& state, LogoSlot slot) {
    PictureControl& control = state.image(slot);
    const SectionBuffer& section = state.section;
    const std::uint32_t base = BlockOffset(section, slot);
    const std::uint8_t width = section[base];
    const std::uint8_t height = section[base + 1];
    const std::uint8_t reserved = section[base + 2];
    if (!IsValidBlockHeader(width, height, reserved)) {
        state.setCaption(kInvalidFormatCaption);
        return;
    }

    SlotState& slotState = state.slot(slot);
    slotState.LogoWidth = width;
    slotState.LogoHeight = height;
    control.picture = Picture::bitmap(width, height, kWhite);
    slotState.BlockSize = BlockSizeFor(width, height);

    // Truncating halves: an odd size leaves the wider margin on the left and on top.
    control.width = width;
    control.height = height;
    control.top = slotState.AnchorTop + kHalfAreaHeight - height / 2;
    control.left = slotState.AnchorLeft + kHalfAreaWidth - width / 2;

    const std::uint32_t bytesPerRow = width / 4u;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t c = 0; c < bytesPerRow; ++c) {
            const std::uint8_t data = section[base + kBlockHeaderSize + y * bytesPerRow + c];
            for (std::uint32_t k = 0; k < 4; ++k) {
                const unsigned code = (data >> (6 - 2 * k)) & 3u;
                control.picture.setPixel(static_cast<int>(4 * c + k), static_cast<int>(y),
                                         GreyPalette[code]);
            }
        }
    }
}

void EncodeLogo(EditorState& state, LogoSlot slot) {
    PictureControl& control = state.image(slot);
    // Refused before the header is written, so that the block, its BlockSize and the place of
    // block 2 keep describing each other.
    if (control.picture.kind() == GraphicKind::Icon ||
        control.picture.kind() == GraphicKind::Metafile) {
        throw Error(kNotABitmapMessage);
    }
    if (control.picture.kind() == GraphicKind::None) {
        control.picture = Picture::bitmap(control.width, control.height, kWhite);
    }

    SectionBuffer& section = state.section;
    const std::uint32_t base = BlockOffset(section, slot);
    const std::uint32_t width = state.slot(slot).LogoWidth;
    const std::uint32_t height = state.slot(slot).LogoHeight;

    section[base] = static_cast<std::uint8_t>((width + 3) & 0xFC);
    section[base + 1] = static_cast<std::uint8_t>(height);
    section[base + 2] = 0;

    const std::uint32_t bytesPerRow = (width + 3) / 4;
    std::uint32_t out = base + kBlockHeaderSize;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t g = 0; g < bytesPerRow; ++g) {
            unsigned packed = 0;
            for (std::uint32_t k = 0; k < 4; ++k) {
                const int x = static_cast<int>(4 * g + k);
                // Columns beyond the control are the white filler of a width rounded up to 4;
                // inside the control, a point beyond the picture reads as the invalid colour.
                const Color color =
                    x >= control.width ? kWhite : control.picture.pixel(x, static_cast<int>(y));
                packed = packed * 4 + ColorToGreyCode(static_cast<std::int32_t>(color));
            }
            section[out++] = static_cast<std::uint8_t>(packed);
        }
    }

    DecodeLogo(state, slot);
}

}  // namespace vantrel
