// SPDX-License-Identifier: MIT
// Picture files: the kind chosen by the extension, the order in which failures are told, and the
// checks that tell valid icons and metafiles from broken ones.
#include "files/PictureFile.h"

#include "files/BmpCodec.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/PictureTestUtil.h"

namespace vantrel {
namespace {

using testing::AppendU16;
using testing::AppendU32;
using testing::Bytes;
using testing::ErrorMessageOf;
using testing::SetU16;
using testing::SetU32;

// The extension is what follows the last dot of the last path component, in its spelt case. A dot
// only in a folder name, a trailing dot or no dot at all gives "", while a name that is only
// ".bmp" still gives "bmp".
TEST(PictureFileExtension, IsTakenFromTheFileNameAsSpelt) {
    struct Case {
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        {"/home/u/photo.jpg", "jpg"},     {"/home/u/Logo.BMP", "BMP"},
        {"/home/u/archive.tar.gz", "gz"}, {"/home/u/name", ""},
        {"/home/u/my.pictures/name", ""}, {"/home/u/name.", ""},
        {"relative.wmf", "wmf"},          {"/home/u/.bmp", "bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFileExtension(c.path), c.extension) << c.path;
    }
}

// Case is ignored but the match must be exact: near names such as "bmpx", "bm" or "dib", and the
// empty string, give nullopt.
TEST(PictureFileKindFor, KnowsFourExtensionsInAnyCase) {
    EXPECT_EQ(PictureFileKindFor("bmp"), PictureFileKind::Bitmap);
    EXPECT_EQ(PictureFileKindFor("BMP"), PictureFileKind::Bitmap);
    EXPECT_EQ(PictureFileKindFor("bMp"), PictureFileKind::Bitmap);
    EXPECT_EQ(PictureFileKindFor("ICO"), PictureFileKind::Icon);
    EXPECT_EQ(PictureFileKindFor("emf"), PictureFileKind::EnhancedMetafile);
    EXPECT_EQ(PictureFileKindFor("Wmf"), PictureFileKind::Metafile);
    for (const char* other : {"dib", "jpg", "jpeg", "png", "", "bmpx", "bm", "rle"}) {
        EXPECT_EQ(PictureFileKindFor(other), std::nullopt) << other;
    }
}

// One 16 × 16 icon image: a directory entry pointing at a DIB with a 40-byte header.
Bytes IconFile() {
    Bytes b;
    AppendU16(b, 0);  // reserved
    AppendU16(b, 1);  // icon
    AppendU16(b, 1);  // one image
    // The single directory entry starts at offset 6: width 16, height 16, a colour count of 0 and
    // a reserved 0.
    b.insert(b.end(), {16, 16, 0, 0});
    // Planes 1 and 32 bits a pixel, the entry's two 16-bit fields; the image length sits at offset
    // 14 and the image offset at 18, which the broken cases patch.
    AppendU16(b, 1);
    AppendU16(b, 32);
    AppendU32(b, 48);  // image length
    AppendU32(b, 22);  // image offset
    // The image at offset 22 begins with a header size of 40, which marks it as a DIB; patching it
    // to 12 makes it neither DIB nor PNG.
    AppendU32(b, 40);
    // Pads to offset 22 plus the 48 declared image bytes, so the image ends exactly at the end of
    // the 70-byte file; cutting to 60 puts it past the end.
    b.resize(22 + 48, 0);
    return b;
}

Bytes PngIconFile() {
    Bytes b = IconFile();
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Overwrites the start of the image with the PNG signature, so the entry points at PNG data
    // instead of a DIB.
    std::copy(std::begin(png), std::end(png), b.begin() + 22);
    // A width byte of 0 in the directory entry is read as 256, as the expected 256 × 16 shows.
    b[6] = 0;  // 256 wide
    return b;
}

// An enhanced metafile of its 88-byte header record and an end record; bounds 0,0 to 31,19.
Bytes EnhancedMetafile() {
    Bytes b;
    AppendU32(b, 1);   // header record
    AppendU32(b, 88);  // its size
    // Bounds 0,0 to 31,19 are inclusive, so the expected size is 31 − 0 + 1 = 32 by 19 − 0 + 1 =
    // 20; the frame values do not affect the size.
    for (std::uint32_t v : {0u, 0u, 31u, 19u, 0u, 0u, 800u, 500u}) {
        AppendU32(b, v);  // bounds, frame
    }
    // The signature lands at offset 40, after the 8-byte record header and the 32 bytes of bounds
    // and frame; overwriting byte 41 breaks it.
    AppendU32(b, 0x464D4520);  // " EMF"
    AppendU32(b, 0x10000);     // version
    // 108 bytes: the 88-byte header record plus the 20-byte end record. This field sits at offset
    // 48, where a broken case writes 40 to make it smaller than the header.
    AppendU32(b, 88 + 20);     // file size
    AppendU32(b, 2);           // records
    AppendU16(b, 1);
    AppendU16(b, 0);
    for (int i = 0; i < 7; ++i) {
        AppendU32(b, 0);  // description, palette, device sizes
    }
    // End record type 14, 20 bytes long, with no palette entries and its own size repeated as the
    // last field.
    AppendU32(b, 14);  // end record
    AppendU32(b, 20);
    AppendU32(b, 0);
    AppendU32(b, 0);
    AppendU32(b, 20);
    return b;
}

// A standard Windows metafile: the 18-byte header and an end record.
Bytes StandardMetafile() {
    Bytes b;
    // Offsets 0, 2 and 6 hold the type, the header length in words and the total size, which the
    // broken cases patch to 3, 8 and 100.
    AppendU16(b, 1);      // in memory
    AppendU16(b, 9);      // header words
    AppendU16(b, 0x300);  // version
    // 12 words: the 9-word header plus the 3-word end record, 24 bytes in all, exactly the file's
    // length.
    AppendU32(b, 9 + 3);  // size in words
    AppendU16(b, 0);      // objects
    AppendU32(b, 3);      // largest record
    AppendU16(b, 0);
    // End record: size 3 words, function 0.
    AppendU32(b, 3);  // end record
    AppendU16(b, 0);
    return b;
}

// The same behind a placeable header: 1440 units an inch, 0,0 to 720,360 → 48 × 24 pixels.
Bytes PlaceableMetafile() {
    Bytes b;
    // Then eight 16-bit words: handle 0, left 0, top 0, right 720, bottom 360, 1440 units an inch,
    // and a reserved 32-bit 0 as two words. 720 / 1440 is half an inch, expected as 48 pixels, and
    // 360 / 1440 is a quarter inch, 24 pixels, so 96 pixels an inch.
    AppendU32(b, 0x9AC6CDD7);
    for (std::uint32_t v : {0u, 0u, 0u, 720u, 360u, 1440u, 0u, 0u}) {
        AppendU16(b, v);
    }
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten little-endian 16-bit words in the first 20 bytes.
    // Flipping a bit of byte 20, the checksum itself, makes it disagree.
    for (std::size_t at = 0; at < 20; at += 2) {
        checksum = static_cast<std::uint16_t>(checksum ^ (b[at] | b[at + 1] << 8));
    }
    AppendU16(b, checksum);
    const Bytes standard = StandardMetafile();
    b.insert(b.end(), standard.begin(), standard.end());
    return b;
}

// Takes the bytes by value, so each case changes its own fresh copy of the fixture.
Bytes Changed(Bytes b, const std::function<void(Bytes&)>& change) {
    change(b);
    return b;
}

// Icons and metafiles are only measured, never turned into pixels, so every case expects an empty
// pixel list. A standard metafile without a placeable header carries no size and gives 0 × 0.
TEST(DecodePictureFile, ValidIconsAndMetafilesHaveAKindAndASizeButNoPixels) {
    struct Case {
        const char* name;
        PictureFileKind kind;
        Bytes file;
        GraphicKind graphic;
        int width;
        int height;
    };
    const Case cases[] = {
        {"icon", PictureFileKind::Icon, IconFile(), GraphicKind::Icon, 16, 16},
        {"PNG icon 256 wide", PictureFileKind::Icon, PngIconFile(), GraphicKind::Icon, 256, 16},
        {"emf", PictureFileKind::EnhancedMetafile, EnhancedMetafile(), GraphicKind::Metafile, 32,
         20},
        {"standard wmf", PictureFileKind::Metafile, StandardMetafile(), GraphicKind::Metafile, 0,
         0},
        {"placeable wmf", PictureFileKind::Metafile, PlaceableMetafile(), GraphicKind::Metafile, 48,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = DecodePictureFile(c.kind, c.file);
        EXPECT_EQ(picture.kind(), c.graphic);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        EXPECT_TRUE(picture.pixels().empty());
    }
}

// Truncated icons and enhanced metafiles report the stream read error, while a structural mismatch
// reports the kind's own message. A standard metafile reports an invalid metafile even when it is
// empty or cut short. The kind passed decides the check, not the content: icon bytes decoded as a
// bitmap give the bitmap message.
TEST(DecodePictureFile, BrokenIconsAndMetafilesAreTold) {
    struct Case {
        const char* name;
        PictureFileKind kind;
        Bytes file;
        const char* message;
    };
    const char* const kShort = kStreamReadErrorMessage;
    const auto ico = PictureFileKind::Icon;
    const auto emf = PictureFileKind::EnhancedMetafile;
    const auto wmf = PictureFileKind::Metafile;
    // Returns a change that truncates the file to `size` bytes.
    auto cut = [](std::size_t size) { return [size](Bytes& b) { b.resize(size); }; };
    // Nine images claim a 6 + 9 × 16 = 150-byte directory in a 70-byte file, so that case is a
    // short read. An offset near 4 GiB is also reported as a short read rather than wrapping
    // around, and an offset of 2, inside the directory, is invalid.
    const Case cases[] = {
        {"empty icon", ico, {}, kShort},
        {"icon of 5 bytes", ico, Changed(IconFile(), cut(5)), kShort},
        {"icon reserved word 1", ico, Changed(IconFile(), [](Bytes& b) { SetU16(b, 0, 1); }),
         kInvalidIconMessage},
        {"cursor instead of icon", ico, Changed(IconFile(), [](Bytes& b) { SetU16(b, 2, 2); }),
         kInvalidIconMessage},
        {"icon of no images", ico, Changed(IconFile(), [](Bytes& b) { SetU16(b, 4, 0); }),
         kInvalidIconMessage},
        {"icon directory past the end", ico, Changed(IconFile(), [](Bytes& b) { SetU16(b, 4, 9); }),
         kShort},
        {"icon image past the end", ico, Changed(IconFile(), cut(60)), kShort},
        {"icon image offset near 4 GiB", ico,
         Changed(IconFile(), [](Bytes& b) { SetU32(b, 18, 0xFFFFFFF0); }), kShort},
        {"icon image inside the directory", ico,
         Changed(IconFile(), [](Bytes& b) { SetU32(b, 18, 2); }), kInvalidIconMessage},
        {"icon image neither DIB nor PNG", ico,
         Changed(IconFile(), [](Bytes& b) { SetU32(b, 22, 12); }), kInvalidIconMessage},
        {"icon image of no bytes", ico, Changed(IconFile(), [](Bytes& b) { SetU32(b, 14, 0); }),
         kInvalidIconMessage},
        {"empty emf", emf, {}, kShort},
        {"emf cut inside its header", emf, Changed(EnhancedMetafile(), cut(87)), kShort},
        {"emf record type 2", emf, Changed(EnhancedMetafile(), [](Bytes& b) { SetU32(b, 0, 2); }),
         kInvalidMetafileMessage},
        {"emf without signature", emf, Changed(EnhancedMetafile(), [](Bytes& b) { b[41] = 'X'; }),
         kInvalidMetafileMessage},
        {"emf header record of 80 bytes", emf,
         Changed(EnhancedMetafile(), [](Bytes& b) { SetU32(b, 4, 80); }), kInvalidMetafileMessage},
        {"emf header record of odd size", emf,
         Changed(EnhancedMetafile(), [](Bytes& b) { SetU32(b, 4, 90); }), kInvalidMetafileMessage},
        {"emf file size below its header", emf,
         Changed(EnhancedMetafile(), [](Bytes& b) { SetU32(b, 48, 40); }), kInvalidMetafileMessage},
        {"emf cut before its end record", emf, Changed(EnhancedMetafile(), cut(100)), kShort},
        {"empty wmf", wmf, {}, kInvalidMetafileMessage},
        {"wmf cut inside its header", wmf, Changed(StandardMetafile(), cut(10)),
         kInvalidMetafileMessage},
        {"wmf of type 3", wmf, Changed(StandardMetafile(), [](Bytes& b) { SetU16(b, 0, 3); }),
         kInvalidMetafileMessage},
        {"wmf header of 8 words", wmf,
         Changed(StandardMetafile(), [](Bytes& b) { SetU16(b, 2, 8); }), kInvalidMetafileMessage},
        {"wmf longer than its file", wmf,
         Changed(StandardMetafile(), [](Bytes& b) { SetU32(b, 6, 100); }), kInvalidMetafileMessage},
        {"placeable wmf with a wrong checksum", wmf,
         Changed(PlaceableMetafile(), [](Bytes& b) { b[20] ^= 1; }), kInvalidMetafileMessage},
        {"placeable wmf cut inside its header", wmf, Changed(PlaceableMetafile(), cut(12)),
         kInvalidMetafileMessage},
        {"bitmap content in a wmf", wmf,
         testing::WriteBmp(Picture::bitmap(4, 4),
                           {testing::BmpHeader::Info40, 24, testing::BmpPacking::Plain,
                            testing::RowOrder::BottomUp}),
         kInvalidMetafileMessage},
        {"icon content in a bmp", PictureFileKind::Bitmap, IconFile(), kInvalidBitmapMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorMessageOf([&] { DecodePictureFile(c.kind, c.file); }), c.message) << c.name;
    }
}

// The steps run in a fixed order. The extension is tested first, so a missing "missing.JPEG" still
// reports its extension. Opening comes next, where a missing file and a folder named "folder.bmp"
// both give "Cannot open file" with the path. Only then is the file read, where 20 bytes of a BMP
// give the stream read error. A name without a dot reports "(.)".
TEST(LoadPictureFile, TestsTheExtensionThenOpensThenReads) {
    testing::TempFolder folder;
    const Bytes bmp = testing::WriteBmp(
        Picture::bitmap(3, 2, 0x808080),
        {testing::BmpHeader::Info40, 8, testing::BmpPacking::Plain, testing::RowOrder::BottomUp});
    const std::string photo = folder.write("photo.jpg", bmp);
    const std::string dib = folder.write("logo.dib", bmp);
    const std::string bare = folder.write("logo", bmp);
    std::filesystem::create_directory(folder / "folder.bmp");
    // Only the first 20 bytes of a valid BMP, fewer than its headers need.
    const std::string shortBmp = folder.write("short.bmp", Bytes(bmp.begin(), bmp.begin() + 20));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {photo, "Unknown picture file extension (.jpg)"},
        {dib, "Unknown picture file extension (.dib)"},
        {bare, "Unknown picture file extension (.)"},
        {folder / "missing.JPEG", "Unknown picture file extension (.JPEG)"},
        {folder / "missing.bmp", "Cannot open file " + folder / "missing.bmp"},
        {folder / "missing.ico", "Cannot open file " + folder / "missing.ico"},
        {folder / "folder.bmp", "Cannot open file " + folder / "folder.bmp"},
        {shortBmp, kStreamReadErrorMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorMessageOf([&] { LoadPictureFile(c.path); }), c.message) << c.path;
    }
}

TEST(LoadPictureFile, ReadsBitmapsWhateverTheCaseOfTheExtension) {
    testing::TempFolder folder;
    const Picture picture = Picture::bitmap(3, 2, 0x808080);
    const Bytes bmp = testing::WriteBmp(
        picture,
        {testing::BmpHeader::Info40, 8, testing::BmpPacking::Plain, testing::RowOrder::BottomUp});
    // Three spellings of the extension all decode to the same pixels as the picture written.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp"}) {
        EXPECT_TRUE(testing::SamePixels(LoadPictureFile(folder.write(name, bmp)), picture)) << name;
    }
}

}  // namespace
}  // namespace vantrel
