// SPDX-License-Identifier: MIT
// Block layout: offsets, the header test and block sizes.
#include <gtest/gtest.h>

#include "logo/LogoSection.h"

namespace vantrel {
namespace {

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
        EXPECT_EQ(BlockOffset(section, kShutdownSlot), c.expected)
            << int(c.width) << "x" << int(c.height);
        EXPECT_EQ(BlockOffset(section, kStartupSlot), 0u);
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

}  // namespace
}  // namespace vantrel
