// Download and Upload: the logo section moved between the SectionBuffer and NVM entry 1/3 of
// the device, through the device library.
#pragma once

#include <cstdint>

#include "editor/EditorState.h"
#include "editor/UserInterface.h"

namespace vantrel {

// "Download" on port 1 to 6 (COM1 to COM6). Device failures are shown in "Error" boxes through
// `ui`; the caption returns to WindowTitle on every path.
void Download(EditorState& state, UserInterface& ui, std::uint8_t port);

// "Upload" on port 1 to 6: erases the entry and writes SectionLength bytes.
void Upload(EditorState& state, UserInterface& ui, std::uint8_t port);

}  // namespace vantrel
