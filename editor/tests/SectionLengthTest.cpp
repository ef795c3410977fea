// SPDX-License-Identifier: MIT
// The section length that a save or an upload sends, as the decoded slots leave it.
#include <gtest/gtest.h>

#include "editor/SlotDrawing.h"
#include "tests/support/Blocks.h"
#include "tests/support/EditorSnapshot.h"

namespace vantrel {
namespace {

using testing::PutBlock;
using testing::PutBytes;
using testing::StartedEditor;

TEST(SectionLength, SumsTheDecodedBlockSizes) {
    EditorState state = StartedEditor();
    EXPECT_EQ(state.document.sectionLength(), 0u);  // right after start

    PutBlock(state, 0, 96, 92, 0x1B);
    PutBlock(state, 2211, 96, 92, 0xE4);
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    EXPECT_EQ(state.document.sectionLength(), 4422u);
}

TEST(SectionLength, ResetSectionLeavesSlotStateAlone) {
    EditorState state = StartedEditor();
    PutBlock(state, 0, 96, 92, 0x00);
    PutBlock(state, 2211, 8, 4, 0xFF);
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    const std::uint32_t before = state.document.sectionLength();

    // Both blocks of the new section are invalid: the old sizes still count.
    ResetSection(state.document.section);
    PutBytes(state, 0, {200, 1, 0});
    PutBytes(state, 3 + 50, {1, 1, 1});
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    EXPECT_EQ(state.document.sectionLength(), before);
    EXPECT_EQ(before, 2211u + 11u);
}

TEST(SectionLength, ReachesTheEndOfBlock2WhileSlot1WasNeverDecoded) {
    // Slot 1 never decoded, block 2 at offset 3 of an all-zero section.
    EditorState state = StartedEditor();
    PutBlock(state, 3, 8, 2, 0x55);
    DecodeLogo(state, kShutdownSlot);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 0);
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 7);
    EXPECT_EQ(state.document.sectionLength(), 3u + 7u);

    // An invalid block 1 that was never decoded: block 2 sits at 503.
    EditorState other = StartedEditor();
    PutBytes(other, 0, {200, 10, 0});
    PutBlock(other, 503, 96, 92, 0xAA);
    DecodeLogo(other, kStartupSlot);
    DecodeLogo(other, kShutdownSlot);
    EXPECT_EQ(other.document.sectionLength(), 503u + 2211u);

    // Once slot 1 has a size of its own, the plain sum counts again, even for odd widths.
    PutBlock(other, 0, 10, 10, 0);
    DecodeLogo(other, kStartupSlot);
    EXPECT_EQ(other.document.sectionLength(), 28u + 2211u);
}

}  // namespace
}  // namespace vantrel
