// SPDX-License-Identifier: MIT
// Load section and Save section of the window: the document's, shown.
#include "editor/SectionFiles.h"

namespace vantrel {

void LoadSection(EditorState& state, const std::string& path) {
    ShowDecoded(state, state.document.loadSection(path).take());
}

void SaveSection(EditorState& state, const std::string& path) {
    state.document.saveSection(path).take();
}

}  // namespace vantrel
