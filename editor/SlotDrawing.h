// SPDX-License-Identifier: MIT
// A slot's block drawn into its picture control, and the control's picture packed back into the
// block: the block codec plus where a logo sits in its frame and what the caption says.
#pragma once

#include "editor/EditorState.h"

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

}  // namespace vantrel
