// SPDX-License-Identifier: MIT
// Load BMP and Save BMP: a slot's logo exchanged with a picture file.
#pragma once

#include <string>

#include "editor/EditorState.h"
#include "logo/Logo.h"
#include "logo/Picture.h"

namespace vantrel {

// "Load BMP" of the file at `path` into a slot: loads the picture and puts it into the slot
// (PutPicture). Throws Error on failure, with nothing changed.
void LoadBmp(EditorState& state, LogoSlot slot, const std::string& path);

// Puts a picture into a slot as Load BMP does once the file is read: its top-left 96 × 92 is
// packed into the slot's block (and slot 2 again behind a new block 1, PutLogo) and the slot's
// "Save BMP" enabled. The slot's "Load BMP" is disabled while it runs and enabled again however
// it ends. Throws Error(kNotABitmapMessage) for an icon or a metafile, with nothing changed.
void PutPicture(EditorState& state, LogoSlot slot, const Picture& picture);

// Puts a logo into a slot: packed into the slot's block, slot 2 packed again behind a new
// block 1, both shown, and the slot's "Save BMP" enabled.
void PutLogo(EditorState& state, LogoSlot slot, const Logo& logo);

// "Save BMP" of a slot to `path`: writes the slot's picture, whole, as a BMP file. The new file
// takes the old one's place only once it is complete; on failure throws
// Error("Cannot create file <path>") and the old file is as it was. Changes nothing in memory.
void SaveBmp(const EditorState& state, LogoSlot slot, const std::string& path);

}  // namespace vantrel
