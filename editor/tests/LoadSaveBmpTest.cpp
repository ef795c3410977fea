// SPDX-License-Identifier: MIT
// Load BMP and Save BMP of a slot: cutting, widening, block 2 packed again behind block 1, the
// failure table with nothing changed, and save → load round trips.
#include "editor/PictureFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "editor/SlotDrawing.h"
#include "files/BmpCodec.h"
#include "logo/LogoBlock.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/EditorSnapshot.h"
#include "tests/support/PictureTestUtil.h"
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel {
namespace {

using testing::Bytes;
using testing::ErrorMessageOf;
using testing::SamePixels;
using testing::ScriptedUserInterface;
using testing::Snapshot;
using testing::StartedEditor;
using testing::TempFolder;

// The grey code of pixel (x, y) of the test pictures: varied in both directions, so that a
// picture shifted, mirrored or scaled packs differently.
int PatternCode(int x, int y) {
    // Gives a code from 0 to 3 that changes along both axes. For example, (3, 1) gives (1 + 5 + 3)
    // % 4 = 1 and (4, 2) gives (1 + 10 + 1) % 4 = 0.
    return (x / 3 + y * 5 + (x * y) % 7) % 4;
}

Picture GreyPattern(int width, int height) {
    // Each pixel takes the GreyPalette colour of its code, so packing the picture is expected to
    // give PatternCode back pixel for pixel.
    Picture picture = Picture::bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, GreyPalette[static_cast<std::size_t>(PatternCode(x, y))]);
        }
    }
    return picture;
}

// The block the pattern's top-left width × height pixels pack into, widened with white.
Bytes PatternBlock(int width, int height) {
    // Rounds up to a multiple of 4: 50 gives 52 and 97 gives 100.
    const int stored = (width + 3) / 4 * 4;
    Bytes block = {static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(height), 0};
    for (int y = 0; y < height; ++y) {
        for (int x0 = 0; x0 < stored; x0 += 4) {
            int byte = 0;
            for (int x = x0; x < x0 + 4; ++x) {
                // Each pixel shifts the earlier ones two bits up, so the leftmost of the four ends
                // in the top bits. Columns past the real width add code 3, the white filler, e.g.
                // codes 0,1,2 plus a filler pack to 0x1B.
                byte = byte * 4 + (x < width ? PatternCode(x, y) : 3);
            }
            block.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return block;
}

std::string WritePatternBmp(const TempFolder& folder, const std::string& name, int width,
                            int height) {
    // Writes the pattern as an uncompressed, bottom-up, 24-bit BMP with a 40-byte info header into
    // the folder and returns its path.
    return folder.write(
        name, testing::WriteBmp(GreyPattern(width, height),
                                {testing::BmpHeader::Info40, 24, testing::BmpPacking::Plain,
                                 testing::RowOrder::BottomUp}));
}

Bytes SectionBytes(const EditorState& state, std::size_t offset, std::size_t length) {
    return Bytes(state.document.section.begin() + static_cast<std::ptrdiff_t>(offset),
                 state.document.section.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

void PutSection(EditorState& state, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(),
              state.document.section.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A logo block of its own pattern (not PatternBlock's), so that it cannot be mistaken for a
// loaded picture.
Bytes OtherBlock(std::uint8_t width, std::uint8_t height) {
    // One byte per four columns for each row, so OtherBlock(40, 20) takes 3 + 200 = 203 bytes and
    // OtherBlock(96, 92) takes 2211.
    Bytes block = {width, height, 0};
    for (int i = 0; i < height * (width / 4); ++i) {
        block.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    return block;
}

// Started, then a section with the given blocks decoded into both slots.
EditorState EditorShowing(const Bytes& block1, const Bytes& block2) {
    EditorState state = StartedEditor();
    PutSection(state, 0, block1);
    // The offset is read after block 1 is written, so block 2 starts right behind block 1's header
    // and pixels.
    PutSection(state, BlockOffset(state.document.section, kShutdownSlot), block2);
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    return state;
}

void Load(EditorState& state, LogoSlot slot, const std::string& path) {
    LoadBmp(state, slot, path);
}

void Save(EditorState& state, LogoSlot slot, const std::string& path) {
    SaveBmp(state, slot, path);
}

TEST(LoadBmp, LargePictureIsCutToTheFrameAndMovesBlock2) {
    TempFolder folder;
    // Right after start slot 2 shows a 96 × 92 logo at offset 3, behind block 1's empty header.
    const Bytes block2 = OtherBlock(96, 92);
    // Block 1 is an empty 0 × 0 header, so block 2 starts at 3 before the load.
    EditorState state = EditorShowing({0, 0, 0}, block2);
    ASSERT_EQ(BlockOffset(state.document.section, kShutdownSlot), 3u);

    Load(state, kStartupSlot, WritePatternBmp(folder, "big.bmp", 200, 150));

    const PictureControl& image1 = state.image(kStartupSlot);
    EXPECT_EQ(image1.width, 96);
    EXPECT_EQ(image1.height, 92);
    EXPECT_EQ(image1.left, 8);
    EXPECT_EQ(image1.top, 8);
    EXPECT_TRUE(SamePixels(image1.picture, GreyPattern(96, 92)));
    // The 200 × 150 file is cut to its top-left 96 × 92, and block 1 grows to 2211 bytes.
    EXPECT_EQ(SectionBytes(state, 0, 2211), PatternBlock(96, 92));
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 2211);
    // Block 2 keeps its bytes but moves from offset 3 to 2211, and the whole section becomes 2211
    // + 2211 = 4422 bytes.
    EXPECT_EQ(SectionBytes(state, 2211, 2211), block2);
    EXPECT_EQ(state.image(kShutdownSlot).left, 8);
    EXPECT_EQ(state.image(kShutdownSlot).top, 120);
    EXPECT_EQ(state.document.sectionLength(), 4422u);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(state.loadBmpEnabled, (std::array<bool, 2>{true, true}));
}

TEST(LoadBmp, NarrowPictureIsWidenedWithWhiteAndBlock2Follows) {
    TempFolder folder;
    const Bytes block2 = OtherBlock(96, 92);
    EditorState state = EditorShowing(OtherBlock(96, 92), block2);

    Load(state, kStartupSlot, WritePatternBmp(folder, "narrow.bmp", 50, 30));

    const PictureControl& image1 = state.image(kStartupSlot);
    // 50 is widened to 52, and the control is centred: 8 + (96 − 52) / 2 = 30 across and 8 + (92 −
    // 30) / 2 = 39 down.
    EXPECT_EQ(image1.width, 52);
    EXPECT_EQ(image1.height, 30);
    EXPECT_EQ(image1.left, 30);
    EXPECT_EQ(image1.top, 39);
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(image1.picture.pixel(50, y), kWhite);
        EXPECT_EQ(image1.picture.pixel(51, y), kWhite);
    }
    EXPECT_EQ(state.document.slot(kStartupSlot).LogoWidth, 52);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 393);
    // Block 1 shrinks from 2211 to 3 + 30 × 13 = 393 bytes, so block 2 moves up to 393 and the
    // section ends at 393 + 2211 = 2604.
    EXPECT_EQ(SectionBytes(state, 0, 393), PatternBlock(50, 30));
    EXPECT_EQ(SectionBytes(state, 393, 2211), block2);
    EXPECT_EQ(state.document.sectionLength(), 2604u);

    // The saved file is the 52 × 30 picture the slot shows.
    const std::string saved = folder / "saved.bmp";
    Save(state, kStartupSlot, saved);
    // The saved file holds the widened 52 × 30 picture, white filler columns included.
    EXPECT_TRUE(SamePixels(DecodeBmp(testing::ReadBytes(saved)), image1.picture));
}

TEST(LoadBmp, IntoSlot2LeavesBlock1Alone) {
    TempFolder folder;
    EditorState state = EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
    const Snapshot before(state);

    Load(state, kShutdownSlot, WritePatternBmp(folder, "wide.bmp", 120, 40));

    EXPECT_EQ(state.image(kShutdownSlot).width, 96);
    EXPECT_EQ(state.image(kShutdownSlot).height, 40);
    // Block 1 (40 × 20) is 203 bytes, so block 2 starts at 203. The 120 × 40 file is cut to 96
    // wide and packs to 3 + 40 × 24 bytes.
    EXPECT_EQ(SectionBytes(state, 203, 3 + 40 * 24), PatternBlock(96, 40));
    EXPECT_EQ(SectionBytes(state, 0, 203),
              Bytes(before.section.begin(), before.section.begin() + 203));
    EXPECT_EQ(state.image(kStartupSlot), before.images[0]);
    EXPECT_EQ(state.document.slot(kStartupSlot), before.slots[0]);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{false, true}));
}

TEST(LoadBmp, Slot2RightAfterStartLandsAtOffset3) {
    TempFolder folder;
    EditorState state = StartedEditor();
    Load(state, kShutdownSlot, WritePatternBmp(folder, "logo.BMP", 8, 2));
    // Slot 1 has shown nothing yet, so its 0-byte header stays at 0 and slot 2's 8 × 2 block of 3
    // + 2 × 2 = 7 bytes follows at 3. The upper-case .BMP extension is accepted.
    EXPECT_EQ(SectionBytes(state, 0, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(SectionBytes(state, 3, 7), PatternBlock(8, 2));
    // Slot 1 never decoded: the count runs from byte 0 to the end of block 2.
    EXPECT_EQ(state.document.sectionLength(), 10u);
}

TEST(LoadBmp, Slot1LeavesBlock2UnwrittenWhileSlot2ShowsNothing) {
    TempFolder folder;
    EditorState state = StartedEditor();  // Image2 is 0 pixels wide until it shows a logo
    Load(state, kStartupSlot, WritePatternBmp(folder, "logo.bmp", 8, 2));
    EXPECT_EQ(SectionBytes(state, 0, 7), PatternBlock(8, 2));
    // Slot 2 shows no logo, so its block is not packed behind the new 7-byte block 1: bytes 7..9
    // stay zero and its BlockSize stays 0.
    EXPECT_EQ(SectionBytes(state, 7, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 0);
}

TEST(LoadBmp, EmptyBmpFileGivesAnEmptyLogo) {
    TempFolder folder;
    const Bytes block2 = OtherBlock(96, 92);
    EditorState state = EditorShowing(OtherBlock(96, 92), block2);

    // A zero-byte .bmp loads as a 0 × 0 picture rather than failing.
    Load(state, kStartupSlot, folder.write("empty.bmp", {}));

    EXPECT_EQ(SectionBytes(state, 0, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(SectionBytes(state, 3, 2211), block2);
    const PictureControl& image1 = state.image(kStartupSlot);
    EXPECT_EQ(image1.width, 0);
    EXPECT_EQ(image1.height, 0);
    // A 0 × 0 control is centred at half the area's size past its origin: 8 + 96 / 2 and 8 + 92 /
    // 2.
    EXPECT_EQ(image1.left, 8 + 48);
    EXPECT_EQ(image1.top, 8 + 46);
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 3);
    EXPECT_TRUE(state.saveBmpEnabled[0]);

    // Saved and loaded again it stays empty.
    const Snapshot loaded(state);
    Save(state, kStartupSlot, folder / "saved.bmp");
    Load(state, kStartupSlot, folder / "saved.bmp");
    // An empty logo survives a save and a reload without change.
    EXPECT_TRUE(Snapshot(state) == loaded);
}

struct FailingFile {
    const char* name;
    std::optional<Bytes> content;  // nothing: the file does not exist
    std::string message;           // "%s" stands for the full path
};

std::vector<FailingFile> FailingFiles() {
    // A valid 4-bit BMP. The icon, EMF and WMF below are small valid files of their kinds, and
    // each bad* copy changes one header byte of one of them.
    const Bytes bmp = testing::WriteBmp(
        GreyPattern(8, 4),
        {testing::BmpHeader::Info40, 4, testing::BmpPacking::Plain, testing::RowOrder::BottomUp});
    Bytes ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0, 40};
    // Pads the icon so that its one entry's 48 bytes, which start at byte 22, are present.
    ico.resize(22 + 48, 0);
    Bytes emf = {1, 0, 0, 0, 88, 0, 0, 0};
    emf.resize(40, 0);
    emf.insert(emf.end(), {' ', 'E', 'M', 'F', 0, 0, 1, 0, 88, 0, 0, 0, 1, 0, 0, 0});
    emf.resize(88, 0);
    const Bytes wmf = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    Bytes garbage = bmp;
    garbage[28] = 7;  // 7 bits a pixel
    Bytes badIcon = ico;
    badIcon[2] = 2;  // a cursor
    Bytes badEmf = emf;
    badEmf[40] = 'X';
    Bytes badWmf = wmf;
    badWmf[2] = 8;
    const std::string notBitmap = kNotABitmapMessage;
    // The extension is checked before the file is opened: missing.JPG reports the extension, not
    // the missing file. A name with no extension reports "(.)". Upper-case .ICO is accepted like
    // .ico. Files cut short report a stream read error. Icons and metafiles that load correctly
    // are still refused because they hold no bitmap.
    return {
        {"photo.jpg", bmp, "Unknown picture file extension (.jpg)"},
        {"logo.dib", bmp, "Unknown picture file extension (.dib)"},
        {"logo.jpeg", bmp, "Unknown picture file extension (.jpeg)"},
        {"logo", bmp, "Unknown picture file extension (.)"},
        {"missing.JPG", std::nullopt, "Unknown picture file extension (.JPG)"},
        {"missing.bmp", std::nullopt, "Cannot open file %s"},
        {"missing.wmf", std::nullopt, "Cannot open file %s"},
        {"short.bmp", Bytes(bmp.begin(), bmp.begin() + 30), kStreamReadErrorMessage},
        {"cut.bmp", Bytes(bmp.begin(), bmp.end() - 1), kStreamReadErrorMessage},
        {"seven.bmp", garbage, kInvalidBitmapMessage},
        {"text.bmp",
         Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '.', '.', '.', '.',
               '.'},
         kInvalidBitmapMessage},
        {"short.ico", Bytes{0, 0, 1}, kStreamReadErrorMessage},
        {"cursor.ico", badIcon, "Icon image is not valid"},
        {"short.emf", Bytes(emf.begin(), emf.begin() + 50), kStreamReadErrorMessage},
        {"bad.emf", badEmf, "Metafile is not valid"},
        {"bad.wmf", badWmf, "Metafile is not valid"},
        {"valid.ico", ico, notBitmap},
        {"valid.ICO", ico, notBitmap},
        {"valid.emf", emf, notBitmap},
        {"valid.wmf", wmf, notBitmap},
    };
}

// Each failure leaves everything as it was, "Load BMP" enabled again included, both on a
// fresh start (where the controls are 0 wide) and with logos shown.
TEST(LoadBmp, FailuresChangeNothing) {
    TempFolder folder;
    // Every case runs twice per slot: right after start, when the controls are 0 wide, and with 40
    // × 20 and 96 × 92 logos shown. Block 2 then sits at a different offset.
    for (const bool fresh : {true, false}) {
        for (const LogoSlot slot : {kStartupSlot, kShutdownSlot}) {
            for (const FailingFile& f : FailingFiles()) {
                SCOPED_TRACE(::testing::Message() << f.name << " into slot " << SlotNumber(slot)
                                                  << (fresh ? " after start" : " with logos"));
                // A case with no content writes no file, so the path names one that does not
                // exist.
                const std::string path =
                    f.content ? folder.write(f.name, *f.content) : folder / f.name;
                std::string expected = f.message;
                if (const auto at = expected.find("%s"); at != std::string::npos) {
                    // The path goes into the message only where the table has "%s", as the "Cannot
                    // open file" cases do.
                    expected.replace(at, 2, path);
                }
                EditorState state =
                    fresh ? StartedEditor() : EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
                const Snapshot before(state);
                EXPECT_EQ(ErrorMessageOf([&] { Load(state, slot, path); }), expected);
                // The snapshot after the failure must match the one before it, so nothing may be
                // changed before the error is thrown.
                EXPECT_TRUE(Snapshot(state) == before);
            }
        }
    }
}

// A pipe or a device has no size to trust: each is refused with the folder's message, at once
// and before anything changes, instead of loading as an empty picture. (POSIX pipes and devices.)
#ifndef _WIN32
TEST(LoadBmp, WhatIsNotARegularFileIsRefusedAsAFolderIs) {
    TempFolder folder;
    // A folder, a named pipe and links to two character devices, all with a .bmp name, so that
    // only the kind of file can cause the refusal.
    std::filesystem::create_directory(folder / "folder.bmp");
    ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.bmp");
    std::filesystem::create_symlink("/dev/null", folder / "null.bmp");
    const auto message = [](const std::string& path) { return "Cannot open file " + path; };
    EditorState state = EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
    const Snapshot before(state);
    // The folder is checked first, and the other three must give the same "Cannot open file"
    // message.
    ASSERT_EQ(ErrorMessageOf([&] { Load(state, kStartupSlot, folder / "folder.bmp"); }),
              message(folder / "folder.bmp"));
    for (const char* name : {"pipe.bmp", "zero.bmp", "null.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorMessageOf([&] { Load(state, kStartupSlot, folder / name); }),
                  message(folder / name));
        EXPECT_TRUE(Snapshot(state) == before);
    }
}
#endif

TEST(PutPicture, OnlyAPictureWithinTheFrameInTheFourGreysIsALogoAsItStands) {
    Picture logo = Picture::bitmap(96, 92, GreyPalette[1]);
    EXPECT_TRUE(IsFourGreyLogo(logo));
    // A single pixel one step off 0x808080 is enough to make the picture fail the check.
    logo.setPixel(5, 5, 0x808081);
    EXPECT_FALSE(IsFourGreyLogo(logo));
    // 97 columns exceed the 96-wide frame even in white. An icon fails whatever its colours.
    EXPECT_FALSE(IsFourGreyLogo(Picture::bitmap(97, 4, kWhite)));
    EXPECT_FALSE(IsFourGreyLogo(Picture::foreign(GraphicKind::Icon, 16, 16)));
}

TEST(LoadBmp, RefusedFileShowsItsMessageAndTheButtonWorksAgainAtOnce) {
    TempFolder folder;
    EditorState state = StartedEditor();
    ScriptedUserInterface ui;
    const std::string photo = folder.write("photo.jpg", {1, 2, 3});
    // RunHandler returns false when the handler throws, after showing one error box.
    EXPECT_FALSE(RunHandler(ui, [&] { LoadBmp(state, kStartupSlot, photo); }));
    // A message ending in ')' gets no full stop in the error box.
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].kind, "error");
    EXPECT_EQ(ui.boxes()[0].text, "Unknown picture file extension (.jpg)");
    // The refused load leaves Load BMP enabled, so the next click can run at once.
    ASSERT_TRUE(state.loadBmpEnabled[0]);
    const std::string logo = WritePatternBmp(folder, "logo.bmp", 12, 3);
    EXPECT_TRUE(RunHandler(ui, [&] { LoadBmp(state, kStartupSlot, logo); }));
    // The following load succeeds: a 12 × 3 pattern packs to 3 + 3 × 3 = 12 bytes at offset 0.
    EXPECT_EQ(SectionBytes(state, 0, 12), PatternBlock(12, 3));
}

TEST(LoadBmp, ThenSaveThenLoadGivesTheSameBytes) {
    TempFolder folder;
    for (const LogoSlot slot : {kStartupSlot, kShutdownSlot}) {
        // 1 × 1 is widened to 4 with white, and 97 × 93 is cut to 96 × 92. Each must come back
        // from its own saved file as exactly the state the first load made.
        for (const auto& [width, height] : {std::pair{50, 30}, {96, 92}, {1, 1}, {97, 93}}) {
            SCOPED_TRACE(::testing::Message()
                         << width << " x " << height << " slot " << SlotNumber(slot));
            EditorState state = EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
            Load(state, slot, WritePatternBmp(folder, "in.bmp", width, height));
            const Snapshot loaded(state);
            Save(state, slot, folder / "out.bmp");
            EXPECT_TRUE(Snapshot(state) == loaded) << "a save changed the editor";
            Load(state, slot, folder / "out.bmp");
            EXPECT_TRUE(Snapshot(state) == loaded);
        }
    }
}

TEST(SaveBmp, WritesTheWholePictureAsAFourBitFile) {
    TempFolder folder;
    // Right after start the controls are 0 wide but hold the white 96 × 92 bitmap.
    EditorState state = StartedEditor();
    const Snapshot before(state);
    Save(state, kShutdownSlot, folder / "white.bmp");
    const Bytes file = testing::ReadBytes(folder / "white.bmp");
    ASSERT_GT(file.size(), 30u);
    // Byte 28 of a BMP with a 40-byte info header holds the bits per pixel; 4 means a 16-colour
    // file.
    EXPECT_EQ(file[28], 4);
    EXPECT_TRUE(SamePixels(DecodeBmp(file), Picture::bitmap(96, 92, kWhite)));
    EXPECT_TRUE(Snapshot(state) == before);
}

TEST(SaveBmp, ReplacesAnExistingFileAndLeavesNothingBehind) {
    TempFolder folder;
    const std::string path = folder.write("logo.bmp", Bytes(5000, 0xAB));
    EditorState state = EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
    Save(state, kStartupSlot, path);
    EXPECT_TRUE(SamePixels(DecodeBmp(testing::ReadBytes(path)), state.image(kStartupSlot).picture));
    // Only logo.bmp remains, so nothing is left behind beside the replaced file.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"logo.bmp"});
}

TEST(SaveBmp, FileThatCannotBeCreatedIsTold) {
    TempFolder folder;
    const std::string notAFolder = folder.write("plain", {1, 2, 3});
    EditorState state = EditorShowing(OtherBlock(40, 20), OtherBlock(96, 92));
    const Snapshot before(state);
    for (const std::string& path :
         {folder / "missing/logo.bmp", notAFolder + "/logo.bmp", folder / ""}) {
        EXPECT_EQ(ErrorMessageOf([&] { Save(state, kStartupSlot, path); }),
                  "Cannot create file " + path);
    }
    EXPECT_TRUE(Snapshot(state) == before);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
    // The plain file keeps its bytes, and no new entry appears in the folder.
    EXPECT_EQ(testing::ReadBytes(notAFolder), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace vantrel
