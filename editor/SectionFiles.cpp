// Load section and Save section: the whole logo section moved between a file and the
// SectionBuffer in one piece.
#include "editor/SectionFiles.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/SlotDrawing.h"
#include "files/SectionFile.h"

namespace vantrel {

void LoadSection(EditorState& state, const std::string& path) {
    // The file is read whole before the section is touched, so that a failed read leaves the
    // section, the pictures and SectionLength describing the same logos.
    const std::vector<std::uint8_t> bytes = ReadSectionFile(path);
    ResetSection(state.section);
    std::copy(bytes.begin(), bytes.end(), state.section.begin());
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
}

void SaveSection(const EditorState& state, const std::string& path) {
    // SectionLength stays far below the buffer's size; the bound only keeps a broken count
    // from reading past it.
    const std::size_t length = std::min<std::size_t>(state.sectionLength(), state.section.size());
    WriteSectionFile(path, std::span<const std::uint8_t>(state.section.data(), length));
}

}  // namespace vantrel
