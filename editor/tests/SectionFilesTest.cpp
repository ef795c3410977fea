// SPDX-License-Identifier: MIT
// Load section and Save section on real files: what a load puts into the section and the slots,
// what a save writes, and that a save followed by a load gives the same logos back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/SlotDrawing.h"
#include "editor/tests/SectionTestUtil.h"
#include "logo/LogoBlock.h"

namespace vantrel::testing {
namespace {

// The precondition is from <= section.size(). The check is true when the tail is empty.
bool AllZeroFrom(const SectionBuffer& section, std::size_t from) {
    return std::all_of(section.begin() + static_cast<std::ptrdiff_t>(from), section.end(),
                       [](std::uint8_t b) { return b == 0; });
}

// The copy covers the first length bytes, and length must not exceed bytes.size().
Bytes Prefix(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(LoadSection, ExampleBlockDecodesBothSlotsAndLeavesButtonsAndCaptionAlone) {
    TempFolder folder;
    // The header 04 02 00 gives a 4 × 2 logo. At two bits per pixel its 8 pixels take 2 bytes, so
    // the block size is 3 + 2 = 5.
    WriteBytes(folder / "01-03.sec", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    EditorState state = StartedEditor();
    // Load must leave this mixed button state untouched.
    state.saveBmpEnabled = {true, false};

    EXPECT_TRUE(ClickLoadSection(state, folder / "01-03.sec").empty());

    // Each byte holds four pixels, high bits first. 0x1B splits into 00 01 10 11 and 0xE4 into 11
    // 10 01 00, which are indices into the four greys from black to white.
    const std::vector<Color> pixels = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
                                       0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000};
    EXPECT_EQ(state.image(kStartupSlot).picture.pixels(), pixels);
    EXPECT_EQ(state.image(kStartupSlot).width, 4);
    EXPECT_EQ(state.image(kStartupSlot).height, 2);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 5);
    // Block 2 starts at 5, in the zeros behind the file: an empty 0 × 0 logo.
    EXPECT_EQ(state.image(kShutdownSlot).width, 0);
    // A block with a 0 × 0 header holds only its 3 header bytes. The section length is therefore 5
    // + 3 = 8.
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 3);
    EXPECT_EQ(state.document.sectionLength(), 8u);
    // The caption staying the plain window title shows that no block was judged invalid.
    EXPECT_EQ(state.caption(), WindowTitle);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, false}));
}

TEST(LoadSection, FileFillsTheBufferAndShorterFileIsFollowedByZeros) {
    TempFolder folder;
    Bytes full(kSectionBufferSize);
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Multiplying by 7 and adding 3 gives neighbouring bytes different values, so a shifted or
        // truncated copy cannot match.
        full[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    WriteBytes(folder / "full", full);
    WriteBytes(folder / "short", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    EditorState state = StartedEditor();

    EXPECT_TRUE(ClickLoadSection(state, folder / "full").empty());
    EXPECT_TRUE(std::equal(full.begin(), full.end(), state.document.section.begin()));

    // Loading the short file after the full one shows that a load clears the buffer. Nothing from
    // the earlier file may remain behind the fifth byte.
    EXPECT_TRUE(ClickLoadSection(state, folder / "short").empty());
    EXPECT_EQ(state.document.section[4], 0xE4);
    EXPECT_TRUE(AllZeroFrom(state.document.section, 5));
}

TEST(LoadSection, EmptyFileGivesTwoEmptyLogos) {
    TempFolder folder;
    WriteBytes(folder / "logos", TwoFullLogos());
    WriteBytes(folder / "empty", {});
    EditorState state = StartedEditor();
    ASSERT_TRUE(ClickLoadSection(state, folder / "logos").empty());

    EXPECT_TRUE(ClickLoadSection(state, folder / "empty").empty());

    EXPECT_TRUE(AllZeroFrom(state.document.section, 0));
    for (LogoSlot slot : {kStartupSlot, kShutdownSlot}) {
        EXPECT_EQ(state.image(slot).width, 0);
        EXPECT_EQ(state.image(slot).height, 0);
        EXPECT_EQ(state.document.slot(slot).BlockSize, 3);
    }
    // Two header-only blocks of 3 bytes each give a section length of 6.
    EXPECT_EQ(state.document.sectionLength(), 6u);
    EXPECT_EQ(state.caption(), WindowTitle);
}

TEST(LoadSection, InvalidFirstHeaderIsReportedOnlyByTheCaptionWhichOutlivesALaterLoad) {
    TempFolder folder;
    // Width 97 fails the test; block 2 is still found at 3 + 10 × 24.
    const Bytes invalidFirst = Concat({{97, 10, 0}, Bytes(240, 0x00), Block(8, 4, 0x40)});
    WriteBytes(folder / "invalid", invalidFirst);
    WriteBytes(folder / "valid", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    EditorState state = StartedEditor();

    EXPECT_TRUE(ClickLoadSection(state, folder / "invalid").empty());
    EXPECT_EQ(state.caption(), kInvalidFormatCaption);
    // An invalid header leaves the slot's size at 0 and its picture empty.
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 0);
    EXPECT_EQ(state.image(kStartupSlot).width, 0);
    // Block 2 is 8 × 4, which is 3 + 32 / 4 = 11 bytes.
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 11);
    EXPECT_EQ(state.image(kShutdownSlot).width, 8);

    EXPECT_TRUE(ClickLoadSection(state, folder / "valid").empty());
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 5);
    // The invalid-format caption is not cleared by a later valid load.
    EXPECT_EQ(state.caption(), kInvalidFormatCaption);
}

// A pipe says it holds 0 bytes; read as an empty section it would blank both logos. It is
// refused as a folder is, at once, without waiting for a writer.
TEST(LoadSection, PipeIsRefusedAsAFolderIsWithoutWaitingForAWriter) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    WriteBytes(folder / "logos", TwoFullLogos());
    EditorState state = StartedEditor();
    ASSERT_TRUE(ClickLoadSection(state, folder / "logos").empty());
    const Snapshot before(state);
    // Loading the folder itself gives the reference box, so the pipe must get exactly what a
    // folder gets.
    EXPECT_EQ(ClickLoadSection(state, folder / "pipe"), ClickLoadSection(state, folder.path()));
    EXPECT_EQ(ClickLoadSection(state, folder / "pipe"), ErrorBox("File access denied."));
    ExpectUnchanged(before, state);
}

TEST(SaveSection, TwoFullLogosSaveTheFirst4422BytesUnderTheTypedName) {
    TempFolder folder;
    const Bytes file = TwoFullLogos();
    WriteBytes(folder / "01-03.sec", file);
    EditorState state = StartedEditor();
    ASSERT_TRUE(ClickLoadSection(state, folder / "01-03.sec").empty());
    const Snapshot loaded(state);

    EXPECT_TRUE(ClickSaveSection(state, folder / "copy").empty());

    ExpectUnchanged(loaded, state);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"01-03.sec", "copy"}));
    // The save writes sectionLength() bytes, 2211 + 2211, whatever the source file held after
    // them.
    EXPECT_EQ(ReadBytes(folder / "copy"), Prefix(file, 4422));

    EditorState reloaded = StartedEditor();
    EXPECT_TRUE(ClickLoadSection(reloaded, folder / "copy").empty());
    // Loading the saved file into a new editor must rebuild the same slots and pictures.
    EXPECT_TRUE(reloaded.document.slots == state.document.slots);
    EXPECT_TRUE(reloaded.images == state.images);
}

TEST(SaveSection, RightAfterStartWritesAnEmptyFile) {
    TempFolder folder;
    EditorState state = StartedEditor();
    EXPECT_TRUE(ClickSaveSection(state, folder / "empty.sec").empty());
    // Right after start every slot size is 0, so the section length and the file are both empty.
    EXPECT_EQ(ReadBytes(folder / "empty.sec"), Bytes{});
}

TEST(SaveSection, ReplacesAnExistingFileWithoutAQuestionKeepingItsMode) {
    TempFolder folder;
    WriteBytes(folder / "example", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    WriteBytes(folder / "target", Bytes(10000, 0xEE));
    ASSERT_EQ(::chmod((folder / "target").c_str(), 0640), 0);
    EditorState state = StartedEditor();
    ASSERT_TRUE(ClickLoadSection(state, folder / "example").empty());

    EXPECT_TRUE(ClickSaveSection(state, folder / "target").empty());

    // The 5-byte block is followed by slot 2's 3-byte zero header, giving 8 bytes. The 10000-byte
    // file shrinks to that size.
    EXPECT_EQ(ReadBytes(folder / "target"), (Bytes{0x04, 0x02, 0x00, 0x1B, 0xE4, 0, 0, 0}));
    struct stat info {};
    ASSERT_EQ(::stat((folder / "target").c_str(), &info), 0);
    // Masking with 07777 compares only the permission, set-id and sticky bits, not the file type.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"example", "target"}));
}

// A logo put into slot 2 while slot 1 has never been decoded: block 2 sits behind block 1's
// three zero bytes, and the save must reach its end.
TEST(SaveSection, ShutdownLogoAloneAfterStartIsSavedWithBlockOnesHeader) {
    TempFolder folder;
    EditorState state = StartedEditor();
    Picture picture = Picture::bitmap(8, 4, kWhite);
    for (int x = 0; x < 8; ++x) {
        // Each column gets a different grey in a different row, so a swapped row or column would
        // change the picture.
        picture.setPixel(x, x % 4, GreyPalette[x % 4]);
    }
    PictureControl& image = state.image(kShutdownSlot);
    image.picture = picture;
    image.width = 8;
    image.height = 4;
    state.document.slot(kShutdownSlot).LogoWidth = 8;
    state.document.slot(kShutdownSlot).LogoHeight = 4;
    // Encoding places block 2 behind the 3 zero bytes that stand for slot 1's header.
    EncodeLogo(state, kShutdownSlot);

    EXPECT_TRUE(ClickSaveSection(state, folder / "shutdown.sec").empty());

    const Bytes saved = ReadBytes(folder / "shutdown.sec");
    // The size is 3 bytes for slot 1's empty header, plus 3 header bytes, plus 8 × 4 / 4 = 8 pixel
    // bytes.
    ASSERT_EQ(saved.size(), 3u + 3u + 4u * 2u);
    EXPECT_EQ(Prefix(saved, 6), (Bytes{0, 0, 0, 8, 4, 0}));
    // The saved bytes must be the section's own first bytes, unaltered.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), state.document.section.begin()));

    EditorState reloaded = StartedEditor();
    EXPECT_TRUE(ClickLoadSection(reloaded, folder / "shutdown.sec").empty());
    EXPECT_EQ(reloaded.image(kShutdownSlot), state.image(kShutdownSlot));
    EXPECT_EQ(reloaded.image(kShutdownSlot).picture, picture);
}

TEST(SaveSection, InvalidFirstBlockStillSavesTheWholeSecondBlock) {
    TempFolder folder;
    // Width 200 fails the test; block 2 is looked for at 3 + 10 × 50 = 503.
    const Bytes file = Concat({{200, 10, 0}, Bytes(500, 0x77), Block(12, 5, 0x30), Bytes(9, 0xCD)});
    WriteBytes(folder / "mixed.sec", file);
    EditorState state = StartedEditor();
    ASSERT_TRUE(ClickLoadSection(state, folder / "mixed.sec").empty());
    ASSERT_EQ(state.image(kShutdownSlot).width, 12);

    EXPECT_TRUE(ClickSaveSection(state, folder / "again.sec").empty());

    // Block 2 starts at 503 and takes 3 + 12 × 5 / 4 = 3 + 15 bytes. The 9 trailing 0xCD bytes are
    // not saved.
    EXPECT_EQ(ReadBytes(folder / "again.sec"), Prefix(file, 503 + 3 + 15));
    EditorState reloaded = StartedEditor();
    EXPECT_TRUE(ClickLoadSection(reloaded, folder / "again.sec").empty());
    EXPECT_TRUE(reloaded.document.slots == state.document.slots);
    EXPECT_TRUE(reloaded.images == state.images);
    // The reloaded file still has the invalid first header, so the caption reports it again.
    EXPECT_EQ(reloaded.caption(), kInvalidFormatCaption);
}

}  // namespace
}  // namespace vantrel::testing
