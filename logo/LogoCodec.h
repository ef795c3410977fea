// Drawing a slot's logo block into its picture control, and packing the control's picture
// back into the block.
#pragma once

#include <cstdint>

#include "logo/EditorState.h"

namespace vantrel {

// Tests the slot's block header. On failure sets the caption to "Invalid format !" and changes
// nothing else. Otherwise records width, height and BlockSize in the slot's SlotState, draws the
// block into a new W × H bitmap (columns past 4 × (W div 4) white) and centres the control on
// the slot's anchor.
void DecodeLogo(EditorState& state, LogoSlot slot);

// Packs the slot's picture, LogoWidth × LogoHeight from its top-left corner, into the slot's
// block at BlockOffset, widened with white columns to a multiple of 4, then calls DecodeLogo.
// Throws Error("Can only modify an image if it contains a bitmap") for an icon or a metafile
// before anything is written.
void EncodeLogo(EditorState& state, LogoSlot slot);

// The grey code of a colour, comparing the packed value as a signed number against three
// thresholds: the invalid colour 0xFFFFFFFF counts as −1 and gives 0 (black).
std::uint8_t ColorToGreyCode(std::int32_t color);

inline constexpr const char* kNotABitmapMessage =
    "Can only modify an image if it contains a bitmap";

}  // namespace vantrel
