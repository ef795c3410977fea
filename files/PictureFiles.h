// Load BMP and Save BMP: a slot's logo exchanged with a picture file.
#pragma once

#include "logo/EditorState.h"
#include "logo/UserInterface.h"

namespace vantrel {

// "Load BMP" of a slot: runs openpic, loads the picture, cuts it to 96 × 92 and packs it into the
// slot's block (and slot 2 again behind a new block 1). Throws Error on failure, with the slot's
// "Load BMP" enabled again and nothing changed.
void LoadBmp(EditorState& state, UserInterface& ui, LogoSlot slot);

// "Save BMP" of a slot: runs savepicdlg and writes the slot's picture, whole, as a BMP file. The
// new file takes the old one's place only once it is complete; on failure throws
// Error("Cannot create file <path>") and the old file is as it was. Changes nothing in memory.
void SaveBmp(EditorState& state, UserInterface& ui, LogoSlot slot);

}  // namespace vantrel
