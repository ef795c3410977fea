// SPDX-License-Identifier: MIT
// Load section and Save section: the logo section exchanged with a section file as a whole.
#pragma once

#include <string>

#include "editor/EditorState.h"

namespace vantrel {

// "Load section" of the file at `path`: reads it whole, then puts it into the cleared
// SectionBuffer and decodes both slots. Throws Error with the I/O message on failure; a failed
// load changes nothing.
void LoadSection(EditorState& state, const std::string& path);

// "Save section" to `path`: writes SectionLength bytes of the SectionBuffer. Throws Error with
// the I/O message on failure; a failed save leaves an existing file intact.
void SaveSection(EditorState& state, const std::string& path);

}  // namespace vantrel
