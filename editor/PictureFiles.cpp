// SPDX-License-Identifier: MIT
// Load BMP and Save BMP of a slot, on top of the picture file reader and the BMP writer.
#include "editor/PictureFiles.h"

#include "base/Error.h"
#include "base/ScopeGuard.h"
#include "files/PictureFile.h"
#include "logo/LogoBlock.h"

namespace vantrel {

void LoadBmp(EditorState& state, LogoSlot slot, const std::string& path) {
    // Read and checked in full before the control changes, so that a failed load leaves the
    // control, its size and the slot exactly as they were.
    PutPicture(state, slot, LoadPictureFile(path));
}

void PutPicture(EditorState& state, LogoSlot slot, const Picture& picture) {
    // The slot's "Load BMP" is disabled while its load runs and enabled again however it ends.
    bool& loadEnabled = state.loadBmpEnabled[SlotIndex(slot)];
    loadEnabled = false;
    const ScopeGuard enableLoad([&loadEnabled] { loadEnabled = true; });
    PutLogo(state, slot, LogoFromLoadedPicture(picture));
}

void PutLogo(EditorState& state, LogoSlot slot, const Logo& logo) {
    const PutResult put = state.document.putLogo(slot, logo);
    state.saveBmpEnabled[SlotIndex(slot)] = true;
    ShowSlot(state, slot);
    if (put.shutdownRepacked) {
        ShowSlot(state, kShutdownSlot);
    }
}

void SaveBmp(const EditorState& state, LogoSlot slot, const std::string& path) {
    SaveBmpFile(path, state.image(slot).picture);
}

}  // namespace vantrel
