// Load BMP and Save BMP of a slot, on top of the picture file reader and the BMP writer.
#include "editor/PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/Error.h"
#include "base/ScopeGuard.h"
#include "editor/SlotDrawing.h"
#include "files/PictureFile.h"
#include "logo/LogoBlock.h"

namespace vantrel {

void LoadBmp(EditorState& state, LogoSlot slot, const std::string& path) {
    // Read and checked in full before the control changes, so that a failed load leaves the
    // control, its size and the slot exactly as they were.
    PutPicture(state, slot, LoadPictureFile(path));
}

void PutPicture(EditorState& state, LogoSlot slot, Picture picture) {
    // The slot's "Load BMP" is disabled while its load runs and enabled again however it ends.
    bool& loadEnabled = state.loadBmpEnabled[SlotIndex(slot)];
    loadEnabled = false;
    const ScopeGuard enableLoad([&loadEnabled] { loadEnabled = true; });
    // Icons and metafiles load but have no pixels to pack; they are refused here rather than by
    // the encoder, which would otherwise meet them after the control and the slot's sizes had
    // already changed.
    if (!picture.isBitmap()) {
        throw Error(kNotABitmapMessage);
    }

    PictureControl& control = state.image(slot);
    control.width = std::min(picture.width(), kLogoAreaWidth);
    control.height = std::min(picture.height(), kLogoAreaHeight);
    control.picture = std::move(picture);
    state.slot(slot).LogoWidth = static_cast<std::uint8_t>(control.width);
    state.slot(slot).LogoHeight = static_cast<std::uint8_t>(control.height);
    state.saveBmpEnabled[SlotIndex(slot)] = true;

    EncodeLogo(state, slot);
    // Block 2 starts right behind block 1, whose size may just have changed: pack slot 2's
    // picture again at its new place.
    if (slot == kStartupSlot && state.image(kShutdownSlot).width != 0) {
        EncodeLogo(state, kShutdownSlot);
    }
}

bool IsFourGreyLogo(const Picture& picture) {
    if (!picture.isBitmap() || picture.width() > kLogoAreaWidth ||
        picture.height() > kLogoAreaHeight) {
        return false;
    }
    return std::all_of(picture.pixels().begin(), picture.pixels().end(), [](Color c) {
        return std::find(GreyPalette.begin(), GreyPalette.end(), c) != GreyPalette.end();
    });
}

void SaveBmp(const EditorState& state, LogoSlot slot, const std::string& path) {
    SaveBmpFile(path, state.image(slot).picture);
}

}  // namespace vantrel
