// Load section and Save section: the logo section kept on disk, byte for byte as the device
// holds it.
#pragma once

#include "logo/EditorState.h"
#include "logo/UserInterface.h"

namespace vantrel {

// "Load section": runs opensec, reads the chosen file into the SectionBuffer and decodes both
// slots. Throws Error with the I/O message on failure; a failed load changes nothing.
void LoadSection(EditorState& state, UserInterface& ui);

// "Save section": runs savesec and writes SectionLength bytes of the SectionBuffer to the file.
// Throws Error with the I/O message on failure; a failed save leaves an existing file intact.
void SaveSection(EditorState& state, UserInterface& ui);

}  // namespace vantrel
