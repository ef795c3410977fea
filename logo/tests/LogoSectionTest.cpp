// Block layout: offsets, header test, block sizes and the section length.
#include <gtest/gtest.h>

#include "logo/LogoCodec.h"
#include "logo/LogoSection.h"
#include "logo/tests/LogoTestUtil.h"

namespace vantrel {
namespace {

using testing::PutBlock;
using testing::PutBytes;
using testing::StartedEditor;

TEST(BlockOffset, Block2FollowsBlock1HeaderBytesAsTheyStand) {
    struct Case {
        std::uint8_t width, height, reserved;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {96, 92, 0, 2211},     // full logo
        {52, 40, 0, 523},      // 3 + 40 × 13
        {0, 40, 0, 3},         // width 0: only the header
        {10, 10, 0, 23},       // width not a multiple of 4: 2 bytes a row
        {200, 10, 0, 503},     // invalid header still locates block 2
        {255, 255, 7, 16068},  // the farthest block 2 can start
        {0, 0, 0, 3},
    };
    SectionBuffer section{};
    for (const Case& c : cases) {
        section[0] = c.width;
        section[1] = c.height;
        section[2] = c.reserved;
        EXPECT_EQ(BlockOffset(section, 2), c.expected) << int(c.width) << "x" << int(c.height);
        EXPECT_EQ(BlockOffset(section, 1), 0u);
    }
}

TEST(BlockHeader, ValidityBoundaries) {
    struct Case {
        std::uint8_t width, height, reserved;
        bool valid;
    };
    const Case cases[] = {
        {96, 92, 0, true}, {97, 10, 0, false}, {10, 93, 0, false}, {10, 10, 1, false},
        {0, 0, 0, true},   {255, 0, 0, false}, {0, 255, 0, false}, {96, 92, 0x80, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidBlockHeader(c.width, c.height, c.reserved), c.valid)
            << int(c.width) << "," << int(c.height) << "," << int(c.reserved);
    }
}

TEST(BlockSize, ProductIsFormedBeforeTheDivision) {
    EXPECT_EQ(BlockSizeFor(96, 92), 2211);
    EXPECT_EQ(BlockSizeFor(10, 10), 28);  // the block itself ends at 23
    EXPECT_EQ(BlockSizeFor(3, 5), 6);
    EXPECT_EQ(BlockSizeFor(0, 40), 3);
    EXPECT_EQ(BlockSizeFor(4, 2), 5);
}

TEST(SectionLength, SumsTheDecodedBlockSizes) {
    EditorState state = StartedEditor();
    EXPECT_EQ(state.sectionLength(), 0u);  // right after start

    PutBlock(state, 0, 96, 92, 0x1B);
    PutBlock(state, 2211, 96, 92, 0xE4);
    DecodeLogo(state, 1);
    DecodeLogo(state, 2);
    EXPECT_EQ(state.sectionLength(), 4422u);
}

TEST(SectionLength, ResetSectionLeavesSlotStateAlone) {
    EditorState state = StartedEditor();
    PutBlock(state, 0, 96, 92, 0x00);
    PutBlock(state, 2211, 8, 4, 0xFF);
    DecodeLogo(state, 1);
    DecodeLogo(state, 2);
    const std::uint32_t before = state.sectionLength();

    // Both blocks of the new section are invalid: the old sizes still count.
    ResetSection(state.section);
    PutBytes(state, 0, {200, 1, 0});
    PutBytes(state, 3 + 50, {1, 1, 1});
    DecodeLogo(state, 1);
    DecodeLogo(state, 2);
    EXPECT_EQ(state.sectionLength(), before);
    EXPECT_EQ(before, 2211u + 11u);
}

TEST(SectionLength, ReachesTheEndOfBlock2WhileSlot1WasNeverDecoded) {
    // Slot 1 never decoded, block 2 at offset 3 of an all-zero section.
    EditorState state = StartedEditor();
    PutBlock(state, 3, 8, 2, 0x55);
    DecodeLogo(state, 2);
    EXPECT_EQ(state.slot(1).BlockSize, 0);
    EXPECT_EQ(state.slot(2).BlockSize, 7);
    EXPECT_EQ(state.sectionLength(), 3u + 7u);

    // An invalid block 1 that was never decoded: block 2 sits at 503.
    EditorState other = StartedEditor();
    PutBytes(other, 0, {200, 10, 0});
    PutBlock(other, 503, 96, 92, 0xAA);
    DecodeLogo(other, 1);
    DecodeLogo(other, 2);
    EXPECT_EQ(other.sectionLength(), 503u + 2211u);

    // Once slot 1 has a size of its own, the plain sum counts again, even for odd widths.
    PutBlock(other, 0, 10, 10, 0);
    DecodeLogo(other, 1);
    EXPECT_EQ(other.sectionLength(), 28u + 2211u);
}

}  // namespace
}  // namespace vantrel
