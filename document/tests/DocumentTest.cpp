// SPDX-License-Identifier: MIT
// The document's operations as values: what a decode found, what putting a logo moved, what a
// failed load or a refused upload left, with no window model involved.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Transfer.h"
#include "tests/support/LogoRows.h"
#include "tests/support/TempFolder.h"

namespace vantrel {
namespace {

using testing::LogoRows;
using testing::Rows;

// A block of width × height whose pixel bytes are all `fill`, with the given third byte.
std::vector<std::uint8_t> Block(std::uint8_t width, std::uint8_t height, std::uint8_t fill,
                                std::uint8_t reserved = 0) {
    // Pixel bytes take height × (width / 4) bytes, four pixels to a byte. So Block(8, 2, …) is 3 +
    // 2 × 2 = 7 bytes and Block(96, 92, …) is 3 + 92 × 24 = 2211. The third argument sets the
    // reserved header byte.
    std::vector<std::uint8_t> block(3 + std::size_t{height} * (width / 4u), fill);
    block[0] = width;
    block[1] = height;
    block[2] = reserved;
    return block;
}

// The first block is taken by value, so it can be appended to and returned without touching the
// caller's vector.
std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> first,
                                 const std::vector<std::uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(Document, DecodeSaysWhichSlotsDecodedAndKeepsWhatInvalidOnesShowed) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Decoded expected;
        std::uint32_t sectionLength;
    };
    // Each expected sectionLength follows from Block's sizes. Two logos give 2211 + 7. An empty
    // input gives 6. Block(100, 2) is 3 + 2 × 25 = 53, so the too-wide case gives 53 + 7. A
    // width-0 header carries no pixel bytes, so that case gives 3 + 4.
    const Case cases[] = {
        {"two logos", Joined(Block(96, 92, 0x1B), Block(8, 2, 0xFF)), {{true, true}}, 2211 + 7},
        {"an empty section: two empty logos", {}, {{true, true}}, 6},
        {"block 1 too wide", Joined(Block(100, 2, 0), Block(8, 2, 0xFF)), {{false, true}}, 53 + 7},
        {"block 2 reserved byte set",
         Joined(Block(8, 2, 0), Block(8, 2, 0, 1)),
         {{true, false}},
         7},
        {"a header of width 0", Joined(Block(0, 50, 0), Block(4, 1, 0)), {{true, true}}, 3 + 4},
    };
    for (const Case& c : cases) {
        Document document;
        // takeSection never fails as a whole: it reports each slot's validity separately and the
        // test compares both slots.
        const Decoded decoded = document.takeSection(c.bytes);
        EXPECT_EQ(decoded.valid, c.expected.valid) << c.name;
        EXPECT_EQ(decoded.allValid(), c.expected.allValid()) << c.name;
        for (LogoSlot slot : kBothSlots) {
            // A slot whose block failed has never shown anything in a fresh document.
            EXPECT_EQ(document.shown(slot).has_value(), decoded.isValid(slot)) << c.name;
        }
        EXPECT_EQ(document.sectionLength(), c.sectionLength) << c.name;
    }

    // A later invalid block leaves the slot's logo and sizes as they were.
    Document document;
    // Both slots first show valid logos, so the next take shows what an invalid block does to a
    // slot that already holds one.
    ASSERT_TRUE(document.takeSection(Joined(Block(8, 2, 0x00), Block(4, 1, 0xFF))).allValid());
    // Block 2's reserved byte is 7, so it fails. The shutdown slot keeps its 4×1 logo of 0xFF
    // pixels and its 4-byte block (3 + 1 × 1), while the valid block 1 still replaces the startup
    // logo.
    const Decoded second = document.takeSection(Joined(Block(8, 2, 0x55), Block(4, 1, 0, 7)));
    EXPECT_FALSE(second.isValid(kShutdownSlot));
    ASSERT_TRUE(document.shown(kShutdownSlot));
    EXPECT_EQ(Rows(*document.shown(kShutdownSlot)), Rows({"3333"}));
    EXPECT_EQ(document.slot(kShutdownSlot).BlockSize, 4);
    EXPECT_EQ(Rows(*document.shown(kStartupSlot)),
              Rows({"11111111", "11111111"}));  // 0x55: four dark greys a byte
}

TEST(Document, ANewStartupLogoMovesTheShutdownLogoBehindIt) {
    Document document;
    (void)document.putLogo(kShutdownSlot, LogoRows({"0123"}));
    // An 8×2 startup logo makes block 1 3 + 2 × 2 = 7 bytes long. The shutdown block therefore
    // moves to offset 7 intact, and the section becomes 7 + 4 = 11 bytes.
    const PutResult put = document.putLogo(kStartupSlot, LogoRows({"00000000", "33333333"}));
    EXPECT_TRUE(put.shutdownRepacked);
    EXPECT_EQ(BlockOffset(document.section, kShutdownSlot), 3u + 4u);
    const std::optional<Logo> moved = DecodeBlock(document.section, kShutdownSlot);
    ASSERT_TRUE(moved);
    EXPECT_EQ(Rows(*moved), Rows({"0123"}));
    EXPECT_EQ(document.sectionLength(), 7u + 4u);

    // A shut-down slot that shows nothing is not packed.
    Document fresh;
    // With nothing shown in the shutdown slot there is no block to move, so nothing is repacked
    // and the slot stays empty.
    EXPECT_FALSE(fresh.putLogo(kStartupSlot, LogoRows({"0123"})).shutdownRepacked);
    EXPECT_FALSE(fresh.shown(kShutdownSlot));
}

// Three different failures run one after another on a loaded document: a missing file, an icon
// instead of a bitmap, and a save into a missing folder. Both the section bytes and the slot
// states are compared with the copies taken before any of them.
TEST(Document, FailedOperationsSayWhyAndChangeNothing) {
    testing::TempFolder folder;
    Document document;
    ASSERT_TRUE(document.takeSection(Joined(Block(8, 2, 0x1B), Block(4, 1, 0xE4))).allValid());
    const SectionBuffer before = document.section;
    const std::array<SlotState, 2> slotsBefore = document.slots;

    const Result<Decoded> missing = document.loadSection((folder.path() / "none.sec").string());
    ASSERT_FALSE(missing);
    EXPECT_STREQ(missing.error().what(), "File not found");

    const Result<PutResult> icon =
        document.putPicture(kStartupSlot, Picture::foreign(GraphicKind::Icon, 32, 32));
    ASSERT_FALSE(icon);
    EXPECT_STREQ(icon.error().what(), kNotABitmapMessage);

    const Result<void> unwritable =
        document.saveSection((folder.path() / "no-such-folder" / "a.sec").string());
    EXPECT_FALSE(unwritable);

    EXPECT_TRUE(document.section == before);
    EXPECT_TRUE(document.slots == slotsBefore);
}

// Both sections fail the header test. Upload refuses them before any step begins, so the only
// event told is the failure itself and erased stays false.
TEST(Document, UploadRefusesWhatShouldNotReachTheDevice) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"block 1 invalid", Joined(Block(100, 1, 0), Block(4, 1, 0)), "Invalid logo section"},
        {"block 2 invalid", Joined(Block(4, 1, 0), Block(4, 1, 0, 9)), "Invalid logo section"},
    };
    for (const Case& c : cases) {
        Document document;
        (void)document.takeSection(c.bytes);
        std::vector<std::string> told;
        TransferEvents events;
        events.step = [&](TransferStep step) { told.push_back(TransferStepText(step)); };
        events.failed = [&](const Error& error) { told.push_back(error.what()); };
        // Port 0 is no port: a refusal must come before the library is asked for one.
        const UploadResult result = Upload(document, 0, {}, events);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_STREQ(result.failure->what(), c.message) << c.name;
        EXPECT_EQ(result.failure->kind(), ErrorKind::InvalidSection) << c.name;
        EXPECT_FALSE(result.erased) << c.name;
        EXPECT_EQ(told, std::vector<std::string>{c.message}) << c.name;
    }

    Document nothingLoaded;
    // A document with nothing loaded has nothing to send, and this is refused with its own message
    // rather than the header-test one.
    const UploadResult empty = Upload(nothingLoaded, 0);
    ASSERT_FALSE(empty.ok());
    EXPECT_STREQ(empty.failure->what(), "No logo section to upload");
}

}  // namespace
}  // namespace vantrel
