// Decoding a slot into its picture control and packing the control back into the section.
#include "editor/SlotDrawing.h"

#include <optional>

#include "logo/LogoBlock.h"

namespace vantrel {

namespace {

constexpr int kHalfAreaWidth = kLogoAreaWidth / 2;    // 48
constexpr int kHalfAreaHeight = kLogoAreaHeight / 2;  // 46

}  // namespace

void DecodeLogo(EditorState& state, LogoSlot slot) {
    std::optional<Logo> logo = DecodeBlock(state.section, slot);
    if (!logo) {
        state.setCaption(kInvalidFormatCaption);
        return;
    }
    // A valid header keeps both sizes within 96 × 92, so they fit the 8-bit fields.
    const auto width = static_cast<std::uint8_t>(logo->width);
    const auto height = static_cast<std::uint8_t>(logo->height);
    SlotState& slotState = state.slot(slot);
    slotState.LogoWidth = width;
    slotState.LogoHeight = height;
    slotState.BlockSize = BlockSizeFor(width, height);

    // Truncating halves: an odd size leaves the wider margin on the left and on top.
    PictureControl& control = state.image(slot);
    control.picture = PictureFromLogo(*logo);
    control.width = width;
    control.height = height;
    control.top = slotState.AnchorTop + kHalfAreaHeight - height / 2;
    control.left = slotState.AnchorLeft + kHalfAreaWidth - width / 2;
}

void EncodeLogo(EditorState& state, LogoSlot slot) {
    PictureControl& control = state.image(slot);
    // Taking the drawing surface of a control without a picture gives it a white bitmap.
    if (control.picture.kind() == GraphicKind::None) {
        control.picture = Picture::bitmap(control.width, control.height, kWhite);
    }
    // Refused before the block is written, so that the block, its BlockSize and the place of
    // block 2 keep describing each other.
    const SlotState& slotState = state.slot(slot);
    const Logo logo = LogoFromPicture(control.picture, slotState.LogoWidth, slotState.LogoHeight);
    EncodeBlock(state.section, slot, logo);
    DecodeLogo(state, slot);
}

}  // namespace vantrel
