// SPDX-License-Identifier: MIT
// The block codec on values: blocks decoded into logos, logos encoded into blocks, and the
// colour reduction of pictures, with no editor state involved.
#include <gtest/gtest.h>

#include <vector>

#include "base/Error.h"
#include "logo/LogoBlock.h"
#include "tests/support/Blocks.h"

namespace vantrel {
namespace {

using testing::PutBlock;
using testing::PutBytes;

Logo LogoOf(int width, int height, std::vector<GreyCode> codes) {
    return Logo(width, height, codes);
}

TEST(DecodeBlock, GivesTheGreyCodesOfEachBlock) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        Logo expected;
    };
    const Case cases[] = {
        {"four greys in two rows", {4, 2, 0, 0x1B, 0xE4}, LogoOf(4, 2, {0, 1, 2, 3, 3, 2, 1, 0})},
        // 10 wide stores 2 bytes a row; columns 8 and 9 are white.
        {"width 10", {10, 1, 0, 0x00, 0x55}, LogoOf(10, 1, {0, 0, 0, 0, 1, 1, 1, 1, 3, 3})},
        // 3 wide stores no byte at all: every pixel white.
        {"width 3", {3, 2, 0}, LogoOf(3, 2, {3, 3, 3, 3, 3, 3})},
        {"width 0", {0, 40, 0}, LogoOf(0, 40, {})},
        {"height 0", {40, 0, 0}, LogoOf(40, 0, {})},
    };
    for (const Case& c : cases) {
        SectionBuffer section{};
        std::copy(c.block.begin(), c.block.end(), section.begin());
        const std::optional<Logo> logo = DecodeBlock(section, kStartupSlot);
        ASSERT_TRUE(logo.has_value()) << c.name;
        EXPECT_EQ(*logo, c.expected) << c.name;
    }
}

TEST(DecodeBlock, RefusesAHeaderThatFailsTheTest) {
    const std::uint8_t headers[][3] = {{97, 10, 0}, {10, 93, 0}, {10, 10, 1}, {255, 255, 255}};
    for (const auto& header : headers) {
        SectionBuffer section{};
        PutBytes(section, 0, {header[0], header[1], header[2]});
        EXPECT_FALSE(DecodeBlock(section, kStartupSlot).has_value())
            << int(header[0]) << "," << int(header[1]) << "," << int(header[2]);
    }
}

TEST(DecodeBlock, FindsBlock2BehindBlock1EvenWhenBlock1IsInvalid) {
    SectionBuffer section{};
    PutBytes(section, 0, {200, 10, 0});  // invalid, yet it places block 2 at 3 + 10 × 50
    PutBlock(section, 503, 4, 1, 0x1B);
    const BlockHeader header = ReadBlockHeader(section, kShutdownSlot);
    EXPECT_EQ(header.offset, 503u);
    EXPECT_TRUE(header.valid());
    EXPECT_EQ(header.size(), 4);
    EXPECT_EQ(DecodeBlock(section, kShutdownSlot), LogoOf(4, 1, {0, 1, 2, 3}));
    EXPECT_FALSE(ReadBlockHeader(section, kStartupSlot).valid());
}

TEST(EncodeBlock, WritesTheHeaderAndRowsRoundingTheWidthUpWithWhite) {
    struct Case {
        const char* name;
        Logo logo;
        std::vector<std::uint8_t> block;
    };
    const Case cases[] = {
        {"four greys", LogoOf(4, 2, {0, 1, 2, 3, 3, 2, 1, 0}), {4, 2, 0, 0x1B, 0xE4}},
        // 5 wide: stored 8 wide, columns 5 to 7 white.
        {"width 5", LogoOf(5, 1, {0, 0, 0, 0, 0}), {8, 1, 0, 0x00, 0x3F}},
        {"width 1", LogoOf(1, 2, {1, 2}), {4, 2, 0, 0x7F, 0xBF}},
        {"width 0", LogoOf(0, 40, {}), {0, 40, 0}},
        {"height 0", LogoOf(40, 0, {}), {40, 0, 0}},
    };
    for (const Case& c : cases) {
        SectionBuffer section{};
        section.fill(0xAA);
        EncodeBlock(section, kStartupSlot, c.logo);
        const std::vector<std::uint8_t> written(section.begin(), section.begin() + c.block.size());
        EXPECT_EQ(written, c.block) << c.name;
        EXPECT_EQ(section[c.block.size()], 0xAA) << c.name << ": a byte past the block changed";
    }
}

TEST(EncodeBlock, PutsBlock2BehindBlock1AsItStands) {
    SectionBuffer section{};
    EncodeBlock(section, kShutdownSlot, LogoOf(4, 1, {3, 3, 3, 3}));
    EXPECT_EQ(section[3], 4);  // behind block 1's empty header
    EncodeBlock(section, kStartupSlot, Logo(52, 30, kBlackCode));
    EncodeBlock(section, kShutdownSlot, LogoOf(4, 1, {3, 3, 3, 3}));
    EXPECT_EQ(BlockOffset(section, kShutdownSlot), 393u);
    EXPECT_EQ(section[393], 4);
    EXPECT_EQ(section[396], 0xFF);
}

TEST(EncodeBlock, NoLogoLargerThanTheFrameReachesABlock) {
    // A logo is clamped to 96 × 92 when it is made, so the header written stays valid.
    SectionBuffer section{};
    for (const Logo& logo : {Logo(97, 1), Logo(4, 93)}) {
        EncodeBlock(section, kStartupSlot, logo);
        EXPECT_TRUE(ReadBlockHeader(section, kStartupSlot).valid());
        EXPECT_LE(section[0], 96);
        EXPECT_LE(section[1], 92);
    }
}

TEST(LogoBlock, DecodeThenEncodeGivesTheSameBytes) {
    // Widths that are multiples of 4 come back byte for byte; others come back rounded up,
    // their stored columns unchanged.
    for (const std::uint8_t width : {96, 52, 4, 0}) {
        SectionBuffer section{};
        std::uint8_t seed = 0x11;
        PutBytes(section, 0, {width, 92, 0});
        for (std::size_t i = 0; i < 92u * (width / 4u); ++i) {
            section[3 + i] = seed;
            seed = static_cast<std::uint8_t>(seed * 5 + 3);
        }
        const SectionBuffer original = section;
        EncodeBlock(section, kStartupSlot, *DecodeBlock(section, kStartupSlot));
        EXPECT_TRUE(section == original) << "width " << int(width);
    }
    SectionBuffer odd{};
    PutBytes(odd, 0, {10, 1, 0, 0x1B, 0xE4});
    EncodeBlock(odd, kStartupSlot, *DecodeBlock(odd, kStartupSlot));
    EXPECT_EQ(std::vector<std::uint8_t>(odd.begin(), odd.begin() + 6),
              (std::vector<std::uint8_t>{12, 1, 0, 0x1B, 0xE4, 0xFF}));
}

TEST(LogoFromPicture, ReducesEachColourByTheThresholds) {
    Picture picture = Picture::bitmap(4, 2, kWhite);
    const Color colors[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
                            0xFF0000, 0x0000FF, 0x404040, 0x403FFF};
    for (int i = 0; i < 8; ++i) {
        picture.setPixel(i % 4, i / 4, colors[i]);
    }
    // Blue decides: pure blue is white, pure red black, 0x403FFF just below 0x404040.
    EXPECT_EQ(LogoFromPicture(picture, 4, 2), LogoOf(4, 2, {0, 1, 2, 3, 3, 0, 1, 0}));
    // A point beyond the picture reads as the invalid colour: black.
    EXPECT_EQ(LogoFromPicture(Picture::bitmap(1, 1, kWhite), 2, 1), LogoOf(2, 1, {3, 0}));
}

TEST(LogoFromPicture, RefusesIconsAndMetafiles) {
    for (const GraphicKind kind : {GraphicKind::Icon, GraphicKind::Metafile}) {
        try {
            LogoFromPicture(Picture::foreign(kind, 16, 16), 16, 16);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), kNotABitmapMessage);
        }
    }
}

TEST(PictureFromLogo, PaintsTheGreyPaletteAndBackAgain) {
    const Logo logo = LogoOf(4, 1, {0, 1, 2, 3});
    const Picture picture = PictureFromLogo(logo);
    EXPECT_EQ(picture.pixels(), (std::vector<Color>{0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF}));
    EXPECT_EQ(LogoFromPicture(picture, 4, 1), logo);
}

}  // namespace
}  // namespace vantrel
