// SPDX-License-Identifier: MIT
// Fuzzes Load section: the bytes become a section file on disk, LoadSection reads it as the
// window does and decodes both slots. A load either fails with its message and changes nothing,
// or leaves the file's bytes in the section and slots that encode back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "base/Error.h"
#include "editor/SectionFiles.h"
#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"

using namespace vantrel;

namespace {

bool BlockValid(const EditorState& state, LogoSlot slot) {
    const std::uint32_t base = BlockOffset(state.document.section, slot);
    return IsValidBlockHeader(state.document.section[base], state.document.section[base + 1],
                              state.document.section[base + 2]);
}

void CheckSlot(const EditorState& state, LogoSlot slot) {
    const PictureControl& control = state.image(slot);
    const SlotState& slotState = state.document.slot(slot);
    fuzz::Check(control.width <= kLogoAreaWidth && control.height <= kLogoAreaHeight,
                "a decoded logo is larger than its area");
    fuzz::Check(control.picture.width() == slotState.LogoWidth &&
                    control.picture.height() == slotState.LogoHeight,
                "the slot's size and its picture disagree");
    fuzz::Check(slotState.BlockSize == BlockSizeFor(slotState.LogoWidth, slotState.LogoHeight),
                "BlockSize does not follow the header");
    // Packing the picture that was just drawn gives the block back, whenever the width needs
    // no white filler columns.
    if (slotState.LogoWidth % 4 == 0) {
        auto packed = std::make_unique<EditorState>(state);
        EncodeLogo(*packed, slot);
        fuzz::Check(packed->document.section == state.document.section,
                    "decode then encode changed the section");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = folder.write("01-03.sec", bytes);

    auto state = std::make_unique<EditorState>();
    FormCreate(*state);
    state->document.section[0] = 0x5A;  // a section that a failed load must leave alone
    const auto before = std::make_unique<EditorState>(*state);
    try {
        LoadSection(*state, path);
    } catch (const Error&) {
        fuzz::Check(size > kSectionBufferSize, "a file that fits the buffer was refused");
        fuzz::Check(state->document.section == before->document.section &&
                        state->document.slots == before->document.slots &&
                        state->images == before->images && state->caption() == before->caption(),
                    "a failed load changed the state");
        return 0;
    }
    fuzz::Check(size <= kSectionBufferSize, "a file longer than the buffer was taken");
    fuzz::Check(
        std::equal(bytes.begin(), bytes.end(), state->document.section.begin()) &&
            std::all_of(state->document.section.begin() + static_cast<std::ptrdiff_t>(size),
                        state->document.section.end(), [](std::uint8_t b) { return b == 0; }),
        "the section is not the file followed by zeros");
    for (const LogoSlot slot : {kStartupSlot, kShutdownSlot}) {
        if (BlockValid(*state, slot)) {
            CheckSlot(*state, slot);
        } else {
            fuzz::Check(state->caption() == kInvalidFormatCaption,
                        "a block that fails the test left no report");
            fuzz::Check(state->image(slot) == before->image(slot) &&
                            state->document.slot(slot) == before->document.slot(slot),
                        "a block that fails the test changed its slot");
        }
    }
    return 0;
}
