// Load BMP and Save BMP: a slot's logo exchanged with a picture file.
#pragma once

#include <string>

#include "editor/EditorState.h"
#include "logo/Picture.h"

namespace vantrel {

// "Load BMP" of the file at `path` into a slot: loads the picture and puts it into the slot
// (PutPicture). Throws Error on failure, with nothing changed.
void LoadBmp(EditorState& state, LogoSlot slot, const std::string& path);

// Puts a picture into a slot as Load BMP does once the file is read: cuts it to 96 × 92, packs
// it into the slot's block (and slot 2 again behind a new block 1) and enables the slot's
// "Save BMP". The slot's "Load BMP" is disabled while it runs and enabled again however it ends.
// Throws Error(kNotABitmapMessage) for an icon or a metafile, with nothing changed.
void PutPicture(EditorState& state, LogoSlot slot, Picture picture);

// Whether a picture is a logo as it stands: at most 96 × 92 and in the four GreyPalette colours
// only, so that putting it into a slot changes none of its pixels.
bool IsFourGreyLogo(const Picture& picture);

// "Save BMP" of a slot to `path`: writes the slot's picture, whole, as a BMP file. The new file
// takes the old one's place only once it is complete; on failure throws
// Error("Cannot create file <path>") and the old file is as it was. Changes nothing in memory.
void SaveBmp(const EditorState& state, LogoSlot slot, const std::string& path);

}  // namespace vantrel
