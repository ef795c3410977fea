// SPDX-License-Identifier: MIT
// The encoder: thresholds, packing, white filler columns, block 2 behind block 1, round trips.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"
#include "tests/support/Blocks.h"
#include "tests/support/EditorSnapshot.h"

namespace vantrel {
namespace {

using testing::PutBlock;
using testing::PutBytes;
using testing::StartedEditor;

// What Load BMP leaves before the encoder runs: the picture in the control, its cut size recorded.
void PlacePicture(EditorState& state, LogoSlot slot, const Picture& picture) {
    // Mirrors what Load BMP leaves: the picture stays whole in the control, while the control's
    // width and height are cut to the logo area and copied as bytes into the slot's LogoWidth and
    // LogoHeight. The encoder reads only that cut rectangle.
    PictureControl& control = state.image(slot);
    control.picture = picture;
    control.width = std::min(picture.width(), kLogoAreaWidth);
    control.height = std::min(picture.height(), kLogoAreaHeight);
    state.document.slot(slot).LogoWidth = static_cast<std::uint8_t>(control.width);
    state.document.slot(slot).LogoHeight = static_cast<std::uint8_t>(control.height);
}

TEST(ColorToGreyCode, ThresholdsCompareThePackedValueAsASignedNumber) {
    struct Case {
        std::uint32_t color;
        std::uint8_t code;
    };
    // The thresholds 0x404040, 0xB0B0B0 and 0xD0D0D0 split the four codes, and each boundary is
    // listed beside the value just below it. The whole packed value is compared, not one channel,
    // so the high byte (blue, as the named cases show) weighs most: pure blue 0xFF0000 is above
    // 0xD0D0D0 and gives 3, while pure red 0x0000FF is below 0x404040 and gives 0.
    const Case cases[] = {
        {0x000000, 0},   {0x404040 - 1, 0}, {0x404040, 1}, {0xB0B0AF, 1},
        {0xB0B0B0, 2},   {0xD0D0CF, 2},     {0xD0D0D0, 3}, {0xFFFFFF, 3},
        {0x808080, 1},   {0xC0C0C0, 2},     {0x0000FF, 0},  // pure red
        {0x00FF00, 0},                                      // pure green
        {0x00FFFF, 0},                                      // yellow
        {0x800000, 1},                                      // navy
        {0xFF0000, 3},                                      // pure blue
        {0xFFFF00, 3},                                      // cyan
        {0xFF00FF, 3},                                      // magenta
        {0xFFFFFFFF, 0},                                    // the invalid colour counts as -1
        {0x80000000, 0},
    };
    // The cast turns values with the top bit set negative: 0xFFFFFFFF arrives as -1 and 0x80000000
    // as the lowest int32, and both fall below the first threshold to code 0.
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToGreyCode(static_cast<std::int32_t>(c.color)), c.code)
            << std::hex << c.color;
    }
}

TEST(EncodeLogo, PacksFourPixelsABytLeftmostHighest) {
    EditorState state = StartedEditor();
    Picture picture = Picture::bitmap(4, 2);
    // Black, 0x808080, 0xC0C0C0 and white give codes 0, 1, 2 and 3. Row 1 holds the same colours
    // in reverse order.
    const Color row0[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    for (int x = 0; x < 4; ++x) {
        picture.setPixel(x, 0, row0[x]);
        picture.setPixel(x, 1, row0[3 - x]);
    }
    PlacePicture(state, kStartupSlot, picture);
    EncodeLogo(state, kStartupSlot);
    // Header {width 4, height 2, 0}, then one byte per row with the leftmost pixel in the top two
    // bits: codes 0,1,2,3 pack to 0b00011011 = 0x1B and 3,2,1,0 to 0b11100100 = 0xE4. BlockSize is
    // 3 + 2 × 1 = 5.
    const std::uint8_t expected[] = {0x04, 0x02, 0x00, 0x1B, 0xE4};
    EXPECT_TRUE(
        std::equal(std::begin(expected), std::end(expected), state.document.section.begin()));
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 5);
    // The control is centred in the 96-wide area that starts at x 8: 8 + (96 − 4) / 2 = 54.
    EXPECT_EQ(state.image(kStartupSlot).left, 54);
}

TEST(EncodeLogo, WidensToAMultipleOf4WithWhiteColumns) {
    EditorState state = StartedEditor();
    PlacePicture(state, kStartupSlot, Picture::bitmap(50, 30, kBlack));
    EncodeLogo(state, kStartupSlot);

    // 50 rounds up to the next multiple of 4, 52. Each row takes 52 / 4 = 13 bytes, so BlockSize =
    // 3 + 30 × 13 = 393, and slot 2's block starts right behind it at 393.
    EXPECT_EQ(state.document.section[0], 52);
    EXPECT_EQ(state.document.section[1], 30);
    EXPECT_EQ(state.document.section[2], 0);
    EXPECT_EQ(state.document.slot(kStartupSlot).LogoWidth, 52);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 393);
    EXPECT_EQ(BlockOffset(state.document.section, kShutdownSlot), 393u);
    // Each row: 12 black bytes, then black, black, white, white.
    for (int y = 0; y < 30; ++y) {
        for (int c = 0; c < 12; ++c) {
            ASSERT_EQ(state.document.section[3 + y * 13 + c], 0x00);
        }
        // Pixels 48 and 49 are black (code 0) and the filler pixels 50 and 51 are white (code 3),
        // which packs to 0b00001111 = 0x0F.
        ASSERT_EQ(state.document.section[3 + y * 13 + 12], 0x0F);
    }
    EXPECT_EQ(state.image(kStartupSlot).picture.pixel(50, 7), kWhite);
    EXPECT_EQ(state.image(kStartupSlot).picture.pixel(49, 7), kBlack);
    // Centred on the widened size: 8 + (96 − 52) / 2 = 30 across and 8 + (92 − 30) / 2 = 39 down.
    EXPECT_EQ(state.image(kStartupSlot).left, 30);
    EXPECT_EQ(state.image(kStartupSlot).top, 39);
}

TEST(EncodeLogo, CutsALargePictureAndReadsOnlyItsTopLeft) {
    EditorState state = StartedEditor();
    Picture picture = Picture::bitmap(200, 150, kWhite);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (x >= 96 || y >= 92) {
                picture.setPixel(x, y, kBlack);  // outside the logo area: must not show
            }
        }
    }
    PlacePicture(state, kStartupSlot, picture);
    EncodeLogo(state, kStartupSlot);
    // A full 96 × 92 block holds 3 + 92 × 24 = 2211 bytes. Every pixel it reads is white (code 3),
    // so every byte is 0xFF.
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 2211);
    for (std::size_t i = 3; i < 2211; ++i) {
        ASSERT_EQ(state.document.section[i], 0xFF) << i;
    }
    EXPECT_EQ(state.image(kStartupSlot).left, 8);
    EXPECT_EQ(state.image(kStartupSlot).top, 8);
}

TEST(EncodeLogo, SingleColourPictures) {
    struct Case {
        Color color;
        std::uint8_t byte;
    };
    // Each colour gives one code repeated four times in a byte: 3 → 0xFF, 0 → 0x00, 1 → 0x55
    // (01010101) and 2 → 0xAA (10101010).
    const Case cases[] = {{0xFF0000, 0xFF}, {0x0000FF, 0x00}, {0x808080, 0x55}, {0xC0C0C0, 0xAA}};
    for (const Case& c : cases) {
        EditorState state = StartedEditor();
        PlacePicture(state, kShutdownSlot, Picture::bitmap(96, 92, c.color));
        EncodeLogo(state, kShutdownSlot);
        EXPECT_EQ(BlockOffset(state.document.section, kShutdownSlot),
                  3u);  // slot 1 never held a logo
        // Slot 1 keeps an empty header at 0..2, so slot 2's header fills 3..5 and its 2208 pixel
        // bytes run from 6 up to 3 + 2211.
        for (std::size_t i = 6; i < 3 + 2211; ++i) {
            ASSERT_EQ(state.document.section[i], c.byte) << std::hex << c.color;
        }
    }
}

TEST(EncodeLogo, PointsOutsideTheSmallerPictureReadAsBlack) {
    // A control larger than its picture: the invalid colour gives code 0.
    EditorState state = StartedEditor();
    state.image(kStartupSlot).picture = Picture::bitmap(2, 1, kWhite);
    state.image(kStartupSlot).width = 4;
    state.document.slot(kStartupSlot).LogoWidth = 4;
    state.document.slot(kStartupSlot).LogoHeight = 1;
    EncodeLogo(state, kStartupSlot);
    // Pixels 0 and 1 are white (code 3). Pixels 2 and 3 lie outside the 2-pixel picture and give
    // code 0, so the byte is 0b11110000 = 0xF0.
    EXPECT_EQ(state.document.section[3], 0xF0);
}

TEST(EncodeLogo, EmptySizesWriteOnlyTheHeader) {
    for (auto [w, h] : {std::pair{0, 40}, std::pair{40, 0}, std::pair{0, 0}}) {
        EditorState state = StartedEditor();
        state.document.section[3] = 0x77;
        PlacePicture(state, kStartupSlot, Picture::bitmap(w, h, kBlack));
        EncodeLogo(state, kStartupSlot);
        // The header still records the rounded width, e.g. 40 stays 40 and 0 stays 0. With no rows
        // or no columns, no pixel byte follows it.
        EXPECT_EQ(state.document.section[0], (w + 3) & 0xFC);
        EXPECT_EQ(state.document.section[1], h);
        EXPECT_EQ(state.document.section[2], 0);
        EXPECT_EQ(state.document.section[3], 0x77);  // untouched
        EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 3);
    }
}

TEST(EncodeLogo, DecodedPictureOfWidth96PacksToTheSameBytes) {
    EditorState state = StartedEditor();
    PutBytes(state, 0, {96, 92, 0});
    for (std::size_t i = 3; i < 2211; ++i) {
        // i × 31 + 7 varies the bytes, so every code turns up in many positions and a misplaced
        // pixel would change the result.
        state.document.section[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    DecodeLogo(state, kStartupSlot);
    const SectionBuffer before = state.document.section;
    EncodeLogo(state, kStartupSlot);
    EXPECT_EQ(state.document.section, before);
}

TEST(EncodeLogo, Block2PackedAgainBehindANewBlock1) {
    EditorState state = StartedEditor();
    // Slot 2 shows a 10-pixel-wide logo from a section: its block is 96 × 92 at 2211 before.
    PutBlock(state, 0, 96, 92, 0xFF);
    // Block 2 declares width 10 but stores two bytes per row across three rows, six bytes in all.
    PutBytes(state, 2211, {10, 3, 0, 0x1B, 0x00, 0xE4, 0x00, 0x55, 0x00});
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);

    PlacePicture(state, kStartupSlot, Picture::bitmap(50, 30, kBlack));
    EncodeLogo(state, kStartupSlot);
    EncodeLogo(state, kShutdownSlot);

    const std::uint32_t b = BlockOffset(state.document.section, kShutdownSlot);
    ASSERT_EQ(b, 393u);
    // Packed again, block 2 is 12 wide with three bytes per row. Each row keeps its two decoded
    // bytes and gains a third that is all white (0xFF). It now sits at 393, right behind the new
    // 393-byte block 1.
    const std::uint8_t expected[] = {12,   3,    0,    0x1B, 0x00, 0xFF,
                                     0xE4, 0x00, 0xFF, 0x55, 0x00, 0xFF};
    EXPECT_TRUE(
        std::equal(std::begin(expected), std::end(expected), state.document.section.begin() + b));
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 12);
    // The section ends with block 2: 393 + 12 = 405 bytes.
    EXPECT_EQ(state.document.sectionLength(), 393u + 12u);
}

TEST(EncodeLogo, RefusesAnIconOrMetafileBeforeWritingAnything) {
    for (GraphicKind kind : {GraphicKind::Icon, GraphicKind::Metafile}) {
        EditorState state = StartedEditor();
        PutBlock(state, 0, 8, 2, 0x1B);
        DecodeLogo(state, kStartupSlot);
        PlacePicture(state, kStartupSlot, Picture::foreign(kind, 32, 32));
        // Both snapshots are taken after the foreign picture is placed, so any write EncodeLogo
        // made before throwing would show up as a difference.
        const SectionBuffer before = state.document.section;
        const SlotState slotBefore = state.document.slot(kStartupSlot);
        try {
            EncodeLogo(state, kStartupSlot);
            FAIL() << "an icon or metafile was packed";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Can only modify an image if it contains a bitmap");
        }
        EXPECT_EQ(state.document.section, before);
        EXPECT_EQ(state.document.slot(kStartupSlot), slotBefore);
    }
}

}  // namespace
}  // namespace vantrel
