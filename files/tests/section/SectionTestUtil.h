// Helpers for the section-file tests: throw-away folders, file contents, a snapshot of what an
// operation may change, and one call that runs Load section or Save section as a click would.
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

#include "files/SectionFiles.h"
#include "logo/EditorState.h"
#include "tests/support/EditorSnapshot.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {

// A valid block of width × height (width a multiple of 4) whose pixel byte at index i is
// seed + i, so that misplaced or shifted bytes show.
inline Bytes Block(std::uint8_t width, std::uint8_t height, std::uint8_t seed) {
    Bytes block = {width, height, 0};
    const std::size_t length = std::size_t{height} * (width / 4u);
    for (std::size_t i = 0; i < length; ++i) {
        block.push_back(static_cast<std::uint8_t>(seed + i));
    }
    return block;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Two 96 × 92 logos followed by bytes that are not part of the section.
inline Bytes TwoFullLogos() {
    return Concat({Block(96, 92, 0x11), Block(96, 92, 0x5A), Bytes(300, 0xAB)});
}

// Runs the handler behind the button as a click would, confirming `path` in its dialog; the
// boxes it showed.
inline std::vector<ShownBox> ClickLoadSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    ui.answer(FileDialog::opensec, path);
    RunHandler(ui, [&] { LoadSection(state, ui); });
    return ui.boxes();
}

inline std::vector<ShownBox> ClickSaveSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    ui.answer(FileDialog::savesec, path);
    RunHandler(ui, [&] { SaveSection(state, ui); });
    return ui.boxes();
}

inline std::vector<ShownBox> ErrorBox(const std::string& text) {
    return {{"error", "Vantrel", text}};
}

}  // namespace vantrel::testing
