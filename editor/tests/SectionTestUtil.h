// SPDX-License-Identifier: MIT
// Helpers for the section-file tests: one call that runs Load section or Save section as a click
// would, inside the guard that turns a failure into the error box.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "editor/SectionFiles.h"
#include "tests/support/Blocks.h"
#include "tests/support/EditorSnapshot.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {

// Runs the handler behind the button as a click would, confirming `path` in its dialog; the
// boxes it showed.
inline std::vector<ShownBox> ClickLoadSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    RunHandler(ui, [&] { LoadSection(state, path); });
    return ui.boxes();
}

inline std::vector<ShownBox> ClickSaveSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    RunHandler(ui, [&] { SaveSection(state, path); });
    return ui.boxes();
}

}  // namespace vantrel::testing
