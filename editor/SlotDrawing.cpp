// SPDX-License-Identifier: MIT
// Decoding a slot into its picture control and packing the control back into the section.
#include "editor/SlotDrawing.h"

#include "logo/LogoBlock.h"

namespace vantrel {

void DecodeLogo(EditorState& state, LogoSlot slot) {
    if (!state.document.decode(slot)) {
        state.setCaption(kInvalidFormatCaption);
        return;
    }
    ShowSlot(state, slot);
}

void EncodeLogo(EditorState& state, LogoSlot slot) {
    PictureControl& control = state.image(slot);
    // Taking the drawing surface of a control without a picture gives it a white bitmap.
    if (control.picture.kind() == GraphicKind::None) {
        control.picture = Picture::bitmap(control.width, control.height, kWhite);
    }
    // Refused before the block is written, so that the block, its BlockSize and the place of
    // block 2 keep describing each other.
    const SlotState& sizes = state.document.slot(slot);
    state.document.encode(slot,
                          LogoFromPicture(control.picture, sizes.LogoWidth, sizes.LogoHeight));
    ShowSlot(state, slot);
}

}  // namespace vantrel
