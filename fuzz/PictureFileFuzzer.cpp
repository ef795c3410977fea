// SPDX-License-Identifier: MIT
// Fuzzes Load BMP: the bytes become a picture file named with VANTREL_FUZZ_EXTENSION, and
// LoadBmp loads it into slot 1 while slot 2 shows a logo, as the window does. A failed load
// changes nothing; a good one packs the picture and keeps slot 2's logo behind the new block.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "base/Error.h"
#include "editor/PictureFiles.h"
#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"

#ifndef VANTREL_FUZZ_EXTENSION
#error "VANTREL_FUZZ_EXTENSION names the picture file kind, e.g. \"bmp\""
#endif

using namespace vantrel;

namespace {

// Two small logos decoded from a section: slot 1 is 8 × 2, slot 2 is 4 × 3 with all four greys.
std::unique_ptr<EditorState> StartState() {
    auto state = std::make_unique<EditorState>();
    FormCreate(*state);
    const std::uint8_t section[] = {8, 2, 0, 0x1B, 0xE4, 0x00, 0xFF, 4, 3, 0, 0x1B, 0x6C, 0xFF};
    std::copy(std::begin(section), std::end(section), state->document.section.begin());
    DecodeLogo(*state, kStartupSlot);
    DecodeLogo(*state, kShutdownSlot);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    static const std::unique_ptr<EditorState> start = StartState();
    const std::string path =
        folder.write("picture." VANTREL_FUZZ_EXTENSION, std::span<const std::uint8_t>(data, size));

    auto state = std::make_unique<EditorState>(*start);
    try {
        LoadBmp(*state, kStartupSlot, path);
    } catch (const Error&) {
        fuzz::Check(state->document.section == start->document.section &&
                        state->document.slots == start->document.slots &&
                        state->images == start->images &&
                        state->saveBmpEnabled == start->saveBmpEnabled &&
                        state->loadBmpEnabled == start->loadBmpEnabled,
                    "a failed Load BMP changed the state");
        return 0;
    }
    const PictureControl& image1 = state->image(kStartupSlot);
    fuzz::Check(std::string(VANTREL_FUZZ_EXTENSION) == "bmp",
                "a picture without pixels became a logo");
    fuzz::Check(image1.width <= kLogoAreaWidth && image1.height <= kLogoAreaHeight,
                "the loaded logo is larger than its area");
    fuzz::Check(state->document.slot(kStartupSlot).BlockSize ==
                    BlockSizeFor(state->document.slot(kStartupSlot).LogoWidth,
                                 state->document.slot(kStartupSlot).LogoHeight),
                "block 1's size does not follow its header");
    fuzz::Check(state->document.slot(kStartupSlot).LogoWidth % 4 == 0,
                "the logo was not widened to 4");
    fuzz::Check(state->image(kShutdownSlot) == start->image(kShutdownSlot) &&
                    state->document.slot(kShutdownSlot).BlockSize ==
                        start->document.slot(kShutdownSlot).BlockSize,
                "slot 2's logo did not survive the move of its block");
    fuzz::Check(state->loadBmpEnabled == start->loadBmpEnabled, "Load BMP was not enabled again");
    return 0;
}
