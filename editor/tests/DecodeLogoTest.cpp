// SPDX-License-Identifier: MIT
// The decoder: placement, pixels, the header test and what a rejected block leaves alone.
#include <gtest/gtest.h>

#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"
#include "tests/support/Blocks.h"
#include "tests/support/EditorSnapshot.h"

namespace vantrel {
namespace {

using testing::PutBlock;
using testing::PutBytes;
using testing::StartedEditor;

// Two bits per pixel, the first pixel in the top bits. 0x1B gives black, 0x808080, 0xC0C0C0 and
// white; 0xE4 gives them reversed. The size is 3 header bytes plus 4 × 2 div 4 = 2 data bytes, so
// BlockSize is 5 and block 2 starts at 5. The control is placed at left 8 + 48 − 2 = 54 and top 8
// + 46 − 1 = 53.
TEST(DecodeLogo, ExampleBlockGivesTheFourGreysAtTheCentre) {
    EditorState state = StartedEditor();
    PutBytes(state, 0, {0x04, 0x02, 0x00, 0x1B, 0xE4});
    DecodeLogo(state, kStartupSlot);

    const PictureControl& image = state.image(kStartupSlot);
    EXPECT_EQ(image.left, 54);
    EXPECT_EQ(image.top, 53);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    const std::vector<Color> expected = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
                                         0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000};
    EXPECT_EQ(image.picture.pixels(), expected);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 5);
    EXPECT_EQ(state.document.slot(kStartupSlot).LogoWidth, 4);
    EXPECT_EQ(state.document.slot(kStartupSlot).LogoHeight, 2);
    EXPECT_EQ(BlockOffset(state.document.section, kShutdownSlot), 5u);
    EXPECT_EQ(state.caption(), WindowTitle);
}

// BlockSize is 3 + W × H div 4. For 95 × 91 that is 3 + 2161 = 2164, and the control lands at left
// 8 + 48 − 47 = 9 and top 8 + 46 − 45 = 9. A zero size still gives 3 header bytes. Slot 2 at 40 ×
// 0 lands at left 8 + 48 − 20 = 36 and top 120 + 46 − 0 = 166.
TEST(DecodeLogo, PlacesTheControlCentredOnTheAnchor) {
    struct Case {
        LogoSlot slot;
        std::uint8_t width, height;
        int left, top;
        std::uint16_t blockSize;
    };
    const Case cases[] = {
        {kStartupSlot, 96, 92, 8, 8, 2211},   {kShutdownSlot, 96, 92, 8, 120, 2211},
        {kStartupSlot, 95, 91, 9, 9, 2164},   {kStartupSlot, 0, 40, 56, 34, 3},
        {kShutdownSlot, 40, 0, 36, 166, 3},   {kStartupSlot, 3, 5, 55, 52, 6},
        {kShutdownSlot, 10, 10, 51, 161, 28}, {kStartupSlot, 0, 0, 56, 54, 3},
    };
    for (const Case& c : cases) {
        EditorState state = StartedEditor();
        // Slot 2 of an all-zero section starts at 3.
        PutBlock(state, c.slot == kStartupSlot ? 0 : 3, c.width, c.height, 0x00);
        DecodeLogo(state, c.slot);
        const PictureControl& image = state.image(c.slot);
        SCOPED_TRACE(::testing::Message() << "slot " << SlotNumber(c.slot) << " " << int(c.width)
                                          << "x" << int(c.height));
        EXPECT_EQ(image.left, c.left);
        EXPECT_EQ(image.top, c.top);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.picture.width(), c.width);
        EXPECT_EQ(image.picture.height(), c.height);
        EXPECT_EQ(state.document.slot(c.slot).BlockSize, c.blockSize);
    }
}

// A width of 10 has data in 4 × (10 div 4) = 8 columns, so x = 8 and x = 9 come out white.
TEST(DecodeLogo, ColumnsWithoutDataAreWhite) {
    EditorState state = StartedEditor();
    PutBlock(state, 0, 10, 10, 0x00);  // black where there is data
    DecodeLogo(state, kStartupSlot);
    const Picture& picture = state.image(kStartupSlot).picture;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(picture.pixel(x, y), x < 8 ? kBlack : kWhite) << x << "," << y;
        }
    }

    // A width of 3 gives 4 × (3 div 4) = 0 data columns.
    PutBlock(state, 0, 3, 5, 0x00);  // no whole byte in a row: all white
    DecodeLogo(state, kStartupSlot);
    for (Color c : state.image(kStartupSlot).picture.pixels()) {
        EXPECT_EQ(c, kWhite);
    }
}

// The bad headers are a width above 96, a height above 92, a non-zero third byte, and all three at
// once.
TEST(DecodeLogo, RejectedHeaderChangesNothingButTheCaption) {
    const std::uint8_t badHeaders[][3] = {{97, 10, 0}, {10, 93, 0}, {10, 10, 1}, {255, 255, 255}};
    for (const auto& header : badHeaders) {
        EditorState state = StartedEditor();
        // A logo decoded earlier, then a bad header put in its place.
        PutBlock(state, 0, 8, 2, 0x1B);
        DecodeLogo(state, kStartupSlot);
        // The caption is reset first; otherwise a caption that never changed could not be told
        // apart from the rejection's.
        state.setCaption(WindowTitle);
        const PictureControl imageBefore = state.image(kStartupSlot);
        const SlotState slotBefore = state.document.slot(kStartupSlot);

        PutBytes(state, 0, {header[0], header[1], header[2]});
        DecodeLogo(state, kStartupSlot);
        EXPECT_EQ(state.caption(), kInvalidFormatCaption);
        EXPECT_EQ(state.image(kStartupSlot), imageBefore);
        EXPECT_EQ(state.document.slot(kStartupSlot), slotBefore);
    }
}

// Block 2 is still found from the rejected header's sizes: 3 + 200 × 10 div 4 = 503. Block 2's
// size is 3 + 4 × 1 div 4 = 4, and its 0x1B row puts 0x808080 at x = 1.
TEST(DecodeLogo, RejectedBlock1StillLocatesBlock2) {
    EditorState state = StartedEditor();
    PutBytes(state, 0, {200, 10, 0});
    PutBytes(state, 503, {0x04, 0x01, 0x00, 0x1B});
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    EXPECT_EQ(state.caption(), kInvalidFormatCaption);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 0);
    EXPECT_EQ(state.image(kStartupSlot).width, 0);  // still hidden as at start
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 4);
    EXPECT_EQ(state.image(kShutdownSlot).picture.pixel(1, 0), 0x808080u);
}

// The 96 × 93 header is rejected, so the icon stays. The valid 4 × 1 block that follows replaces
// it with a bitmap.
TEST(DecodeLogo, BlockReplacesAnIconButARejectedOneKeepsIt) {
    EditorState state = StartedEditor();
    state.image(kStartupSlot).picture = Picture::foreign(GraphicKind::Icon, 32, 32);
    PutBytes(state, 0, {96, 93, 0});
    DecodeLogo(state, kStartupSlot);
    EXPECT_EQ(state.image(kStartupSlot).picture.kind(), GraphicKind::Icon);

    PutBlock(state, 0, 4, 1, 0xFF);
    DecodeLogo(state, kStartupSlot);
    EXPECT_EQ(state.image(kStartupSlot).picture.kind(), GraphicKind::Bitmap);
    EXPECT_EQ(state.image(kStartupSlot).picture.width(), 4);
}

// Whatever the pattern leaves in block 2's header, decoding only reads the section, so the section
// must compare equal afterwards.
TEST(DecodeLogo, DoesNotAlterTheSection) {
    EditorState state = StartedEditor();
    for (std::size_t i = 0; i < 5000; ++i) {
        state.document.section[i] = static_cast<std::uint8_t>(i * 7);
    }
    PutBytes(state, 0, {96, 92, 0});
    const SectionBuffer before = state.document.section;
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    EXPECT_EQ(state.document.section, before);
}

}  // namespace
}  // namespace vantrel
