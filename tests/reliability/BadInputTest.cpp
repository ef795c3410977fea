// SPDX-License-Identifier: MIT
// Malformed files through the user's own path, one table across every reader: Load section and
// Load BMP (bmp, ico, emf and wmf) each refuse the file with their message, and the section,
// the slots, the pictures, the buttons, the caption and the files on disk stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "editor/PictureFiles.h"
#include "editor/SectionFiles.h"
#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"
#include "tests/support/EditorSnapshot.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Writes the low 16 bits of v in little-endian order. For v = 0x1234, b[at] gets 0x34 and b[at +
// 1] gets 0x12. Higher bits are dropped.
void SetU16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes the low half at `at` and the high half two bytes later, giving four little-endian bytes.
void SetU32(Bytes& b, std::size_t at, std::uint32_t v) {
    SetU16(b, at, v & 0xFFFF);
    SetU16(b, at + 2, v >> 16);
}
void Append16(Bytes& b, std::uint32_t v) {
    // Grows the buffer first so that the write lands on the two new bytes at the end.
    b.resize(b.size() + 2);
    SetU16(b, b.size() - 2, v);
}
void Append32(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 4);
    SetU32(b, b.size() - 4, v);
}

// An 8 × 4 bitmap, 4 bits a pixel, 16 palette entries: 14 + 40 + 64 + 16 bytes.
Bytes Bitmap() {
    // The size of 134 is 14 + 40 + 64 + 16, and the pixel offset of 118 is 14 + 40 + 64. Rows of 8
    // pixels at 4 bits take 4 bytes each, so 4 rows take 16.
    Bytes b = {'B', 'M'};
    Append32(b, 134);
    Append32(b, 0);
    Append32(b, 118);  // pixel data offset
    Append32(b, 40);
    Append32(b, 8);  // width
    Append32(b, 4);  // height
    Append16(b, 1);  // planes
    Append16(b, 4);  // bits a pixel
    Append32(b, 0);  // compression
    Append32(b, 16);
    Append32(b, 3780);
    Append32(b, 3780);
    Append32(b, 0);
    Append32(b, 0);
    for (std::uint32_t i = 0; i < 16; ++i) {
        // Entry i is i × 0x111111, so the 16 entries step evenly from 0x000000 to 0xFFFFFF.
        Append32(b, i * 0x111111);
    }
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Byte i × 0x11 puts the same index i in both nibbles, so each byte holds two pixels of
        // colour i.
        b.push_back(static_cast<std::uint8_t>(i * 0x11));
    }
    return b;
}

// One 16 × 16 image stored as a DIB with a 40-byte header.
Bytes Icon() {
    Bytes b;
    // The directory opens with a reserved word, a type of 1 and an image count of 1. Its single
    // 16-byte entry follows, so the image starts at offset 22.
    Append16(b, 0);
    Append16(b, 1);
    Append16(b, 1);
    b.insert(b.end(), {16, 16, 0, 0});
    Append16(b, 1);
    Append16(b, 32);
    // The image spans the 40-byte header, 16 × 16 pixels at 4 bytes each, and 64 more bytes for
    // the 1-bit mask (16 rows of 4 bytes).
    Append32(b, 40 + 16 * 16 * 4 + 64);  // image length
    Append32(b, 22);                     // image offset
    Append32(b, 40);
    Append32(b, 16);
    // The DIB height is twice the icon's 16, covering both the image and its mask.
    Append32(b, 32);
    // Zero-fills the header's remaining fields along with the pixels and the mask.
    b.resize(22 + 40 + 16 * 16 * 4 + 64, 0);
    // The offsets are relative to the DIB header at 22: planes sit at 12 and bits a pixel at 14.
    SetU16(b, 22 + 12, 1);
    SetU16(b, 22 + 14, 32);
    return b;
}

// An 88-byte header record for a 32 × 16 picture and the end-of-file record.
Bytes EnhancedMetafile() {
    Bytes b;
    // Record type 1 with size 88 opens the file. The eight values that follow are the bounds and
    // frame rectangles, starting at offset 8.
    Append32(b, 1);
    Append32(b, 88);
    for (std::uint32_t v : {0u, 0u, 31u, 15u, 0u, 0u, 800u, 400u}) {
        Append32(b, v);
    }
    // The word at offset 40 is the header's signature, the value EmfWrongSignature replaces.
    Append32(b, 0x464D4520);
    Append32(b, 0x10000);
    // 108 bytes is the 88-byte header plus the 20-byte end record that follows.
    Append32(b, 108);  // file size
    Append32(b, 2);
    b.resize(88, 0);
    // End record: type 14, size 20, and three more words of zero, 16 and 20.
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) {
        Append32(b, v);
    }
    return b;
}

// A standard 18-byte header and the end record; with `placeable`, the 22-byte placeable header
// first, for 1 inch by half an inch at 1,440 units an inch.
Bytes Metafile(bool placeable) {
    Bytes b;
    if (placeable) {
        // Ten words: a two-word key, a zero word, the bounds 0, 0, 1440, 720, 1,440 units an inch,
        // and two reserved words. The checksum XORs all ten.
        const std::uint16_t words[] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0};
        std::uint16_t checksum = 0;
        for (std::uint16_t w : words) {
            Append16(b, w);
            checksum ^= w;
        }
        Append16(b, checksum);
    }
    Append16(b, 1);
    Append16(b, 9);
    Append16(b, 0x300);
    // Nine header words plus the three-word end record make 12.
    Append32(b, 12);  // size in words: header and end record
    Append16(b, 0);
    Append32(b, 3);
    Append16(b, 0);
    // The end record is three words long, with a function word of zero.
    Append32(b, 3);  // the end record
    Append16(b, 0);
    return b;
}

// The placeable header's checksum made right again after a change of its words.
void FixPlaceableChecksum(Bytes& b) {
    std::uint32_t checksum = 0;
    // XORs the first ten little-endian words (bytes 0 to 19) and stores the result at byte 20. Any
    // change to those words must be followed by this call, or the checksum itself becomes the
    // fault.
    for (std::size_t at = 0; at < 20; at += 2) {
        checksum ^= static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
    }
    SetU16(b, 20, checksum);
}

// Takes the bytes by value, so the shared builder's output stays untouched for other cases.
Bytes Changed(Bytes b, const std::function<void(Bytes&)>& change) {
    change(b);
    return b;
}
std::function<void(Bytes&)> Cut(std::size_t size) {
    // Truncates the file to `size` bytes. For example, Cut(9) stops partway through the 14-byte
    // file header.
    return [size](Bytes& b) { b.resize(size); };
}
std::function<void(Bytes&)> U32At(std::size_t at, std::uint32_t value) {
    return [at, value](Bytes& b) { SetU32(b, at, value); };
}
std::function<void(Bytes&)> U16At(std::size_t at, std::uint32_t value) {
    return [at, value](Bytes& b) { SetU16(b, at, value); };
}

enum class Reader { LoadSection, LoadBmp };

struct BadInput {
    const char* name;
    Reader reader;
    const char* fileName;
    // Puts the bad input at the path the dialog confirms.
    std::function<void(const fs::path&)> make;
    // The error box's text; "%s" stands for the path.
    std::string box;
};

// GoogleTest uses this to print a parameter by its case name in failure messages.
void PrintTo(const BadInput& c, std::ostream* out) {
    *out << c.name;
}

std::function<void(const fs::path&)> File(const Bytes& bytes) {
    // Writes the bytes exactly as given, in binary mode, so none are translated.
    return [bytes](const fs::path& path) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
}
// A file of `size` bytes, nearly all of them a hole: far larger than anything may be read.
std::function<void(const fs::path&)> Sparse(std::uintmax_t size, const Bytes& start) {
    // Writes the start bytes, then extends the file to `size` without writing the rest.
    return [size, start](const fs::path& path) {
        File(start)(path);
        fs::resize_file(path, size);
    };
}
void Directory(const fs::path& path) {
    fs::create_directory(path);
}

// What a look at the folder shows: every entry's kind and size, and the bytes of small files.
std::map<std::string, std::string> DiskState(const fs::path& folder) {
    std::map<std::string, std::string> seen;
    // Keys are paths relative to the folder, so the before and after maps can be compared
    // directly.
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        std::string& entry = seen[item.path().lexically_relative(folder).string()];
        if (item.is_directory()) {
            entry = "folder";
        } else if (item.file_size() > (1u << 20)) {
            entry = "file of " + std::to_string(item.file_size()) + " bytes";
        } else {
            std::ifstream in(item.path(), std::ios::binary);
            entry.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    return seen;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithItsMessageAndChangesNothing) {
    const BadInput& c = GetParam();
    testing::TempFolder folder;
    // Each case builds its input at a path inside a fresh temporary folder.
    const fs::path path = folder / c.fileName;
    c.make(path);

    // Two small logos decoded, Save BMP enabled for slot 1 only, a caption of its own.
    EditorState state = testing::StartedEditor();
    const std::uint8_t section[] = {8, 2, 0, 0x1B, 0xE4, 0x00, 0xFF, 4, 3, 0, 0x1B, 0x6C, 0xFF};
    // These bytes overwrite the start of the section so that both slots decode into logos.
    std::copy(std::begin(section), std::end(section), state.document.section.begin());
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    state.saveBmpEnabled = {true, false};
    state.setCaption("before");
    // Snapshot and disk state are taken after all setup, so any later difference comes from the
    // failed load.
    const testing::Snapshot before(state);
    const auto diskBefore = DiskState(folder.path());

    ScriptedUserInterface ui;
    // `ran` is false when the handler does not finish normally, as the check below expects.
    const bool ran = RunHandler(ui, [&] {
        c.reader == Reader::LoadSection ? LoadSection(state, path.string())
                                        : LoadBmp(state, kStartupSlot, path.string());
    });

    std::string box = c.box;
    // Puts the actual path in place of "%s", for the messages that name the file.
    if (const auto at = box.find("%s"); at != std::string::npos) {
        box.replace(at, 2, path.string());
    }
    EXPECT_FALSE(ran);
    // Exactly one error box must appear, carrying the expected text.
    EXPECT_EQ(ui.boxes(), (std::vector<ShownBox>{{"error", "Vantrel", ErrorBoxText(box)}}));
    testing::ExpectUnchanged(before, state);
    EXPECT_EQ(DiskState(folder.path()), diskBefore);
}

// The largest 32-bit value, used for sizes, offsets and counts that no file of these sizes can
// satisfy.
constexpr std::uint32_t kHuge = 0xFFFFFFFF;
const std::string kShort = "Stream read error";
const std::string kBadBitmap = "Bitmap image is not valid";
const std::string kBadIcon = "Icon image is not valid";
const std::string kBadMetafile = "Metafile is not valid";
// An icon or metafile that parses but has no pixels shares this message.
const std::string kNoBitmap = kNotABitmapMessage;
const std::string kCannotOpen = "Cannot open file %s";

// Short names that keep each table entry on one or two lines.
constexpr Reader kSec = Reader::LoadSection;
constexpr Reader kPic = Reader::LoadBmp;

// Offsets in Bitmap(): pixel offset 10, header size 14, width 18, height 22, planes 26,
// bit count 28, compression 30, image size 34, colours used 46.
INSTANTIATE_TEST_SUITE_P(
    AllReaders, BadInputTest,
    ::testing::Values(
        // Section files: the reader refuses before reading a byte.
        BadInput{"SectionFolder", kSec, "01-03.sec", Directory, "File access denied"},
        BadInput{"SectionSparseFiveGiB", kSec, "01-03.sec",
                 Sparse(std::uintmax_t{5} << 30, {96, 92, 0}), "I/O error 27"},

        // Windows bitmaps.
        BadInput{"BmpFolder", kPic, "logo.bmp", Directory, kCannotOpen},
        BadInput{"BmpSparse300MiB", kPic, "logo.bmp", Sparse(300u << 20, Bitmap()), kBadBitmap},
        BadInput{"BmpWrongMagic", kPic, "logo.bmp", File(Changed(Bitmap(), U16At(0, 0x5842))),
                 kBadBitmap},
        BadInput{"BmpCutInItsFileHeader", kPic, "logo.bmp", File(Changed(Bitmap(), Cut(9))),
                 kShort},
        BadInput{"BmpCutInItsInfoHeader", kPic, "logo.bmp", File(Changed(Bitmap(), Cut(30))),
                 kShort},
        BadInput{"BmpCutInItsPalette", kPic, "logo.bmp", File(Changed(Bitmap(), Cut(80))), kShort},
        BadInput{"BmpCutInItsRows", kPic, "logo.bmp", File(Changed(Bitmap(), Cut(133))), kShort},
        BadInput{"BmpHeaderSizeZero", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(14, 0))),
                 kBadBitmap},
        BadInput{"BmpHeaderSizeHuge", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(14, kHuge))),
                 kBadBitmap},
        BadInput{"BmpNegativeWidth", kPic, "logo.bmp",
                 File(Changed(Bitmap(), U32At(18, static_cast<std::uint32_t>(-8)))), kBadBitmap},
        BadInput{"BmpSmallestHeight", kPic, "logo.bmp",
                 File(Changed(Bitmap(), U32At(22, 0x80000000))), kBadBitmap},
        BadInput{"BmpLargestWidth", kPic, "logo.bmp",
                 File(Changed(Bitmap(), U32At(18, 0x7FFFFFFF))), kBadBitmap},
        BadInput{"BmpOneRowPastThePixelLimit", kPic, "logo.bmp",
                 File(Changed(Bitmap(),
                              [](Bytes& b) {
                                  // 8000 × 8000 passes the size check, as the next case shows, so
                                  // one more row is enough to be refused as invalid.
                                  SetU32(b, 18, 8000);
                                  SetU32(b, 22, 8001);
                              })),
                 kBadBitmap},
        BadInput{"BmpLargestPictureWithoutItsRows", kPic, "logo.bmp",
                 File(Changed(Bitmap(),
                              [](Bytes& b) {
                                  // This size is accepted, but the file holds only 16 bytes of
                                  // rows, so the read comes up short.
                                  SetU32(b, 18, 8000);
                                  SetU32(b, 22, 8000);
                              })),
                 kShort},
        BadInput{"BmpZeroPlanes", kPic, "logo.bmp", File(Changed(Bitmap(), U16At(26, 0))),
                 kBadBitmap},
        BadInput{"BmpZeroBitsAPixel", kPic, "logo.bmp", File(Changed(Bitmap(), U16At(28, 0))),
                 kBadBitmap},
        BadInput{"BmpUnknownCompression", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(30, 99))),
                 kBadBitmap},
        BadInput{"BmpRunLengthDataSizeHuge", kPic, "logo.bmp",
                 File(Changed(Bitmap(),
                              [](Bytes& b) {
                                  SetU32(b, 30, 2);  // RLE4
                                  // A huge data size with RLE compression is refused as a short
                                  // read.
                                  SetU32(b, 34, kHuge);
                              })),
                 kShort},
        BadInput{"BmpColoursUsedHuge", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(46, kHuge))),
                 kBadBitmap},
        BadInput{"BmpPixelOffsetZero", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(10, 0))),
                 kBadBitmap},
        BadInput{"BmpPixelOffsetHuge", kPic, "logo.bmp", File(Changed(Bitmap(), U32At(10, kHuge))),
                 kShort},

        // Icons: refused as broken, or as a picture without pixels.
        BadInput{"IcoFolder", kPic, "logo.ico", Directory, kCannotOpen},
        BadInput{"IcoValidButNoBitmap", kPic, "logo.ico", File(Icon()), kNoBitmap},
        BadInput{"IcoWrongType", kPic, "logo.ico", File(Changed(Icon(), U16At(2, 2))), kBadIcon},
        BadInput{"IcoCutInItsDirectory", kPic, "logo.ico", File(Changed(Icon(), Cut(15))), kShort},
        BadInput{"IcoMostImages", kPic, "logo.ico", File(Changed(Icon(), U16At(4, 0xFFFF))),
                 kShort},
        BadInput{"IcoImageOffsetHuge", kPic, "logo.ico", File(Changed(Icon(), U32At(18, kHuge))),
                 kShort},
        BadInput{"IcoImageLengthHuge", kPic, "logo.ico", File(Changed(Icon(), U32At(14, kHuge))),
                 kShort},
        BadInput{"IcoImageLengthZero", kPic, "logo.ico", File(Changed(Icon(), U32At(14, 0))),
                 kBadIcon},

        // Enhanced metafiles.
        BadInput{"EmfFolder", kPic, "logo.emf", Directory, kCannotOpen},
        BadInput{"EmfWrongSignature", kPic, "logo.emf",
                 File(Changed(EnhancedMetafile(), U32At(40, 0x20202020))), kBadMetafile},
        BadInput{"EmfCutInItsHeader", kPic, "logo.emf", File(Changed(EnhancedMetafile(), Cut(40))),
                 kShort},
        BadInput{"EmfHeaderRecordSizeZero", kPic, "logo.emf",
                 File(Changed(EnhancedMetafile(), U32At(4, 0))), kBadMetafile},
        BadInput{"EmfHeaderRecordSizeHuge", kPic, "logo.emf",
                 File(Changed(EnhancedMetafile(), U32At(4, 0xFFFFFFFC))), kBadMetafile},
        BadInput{"EmfFileSizeHuge", kPic, "logo.emf",
                 File(Changed(EnhancedMetafile(), U32At(48, 0xFFFFFFFC))), kShort},
        BadInput{"EmfWidestBoundsButNoBitmap", kPic, "logo.emf",
                 File(Changed(EnhancedMetafile(),
                              [](Bytes& b) {
                                  // Bounds left at offset 8 set to the smallest 32-bit value and
                                  // right at 16 to the largest give the widest span. The file is
                                  // then refused only for having no bitmap.
                                  SetU32(b, 8, 0x80000000);
                                  SetU32(b, 16, 0x7FFFFFFF);
                              })),
                 kNoBitmap},

        // Windows metafiles, plain and placeable.
        BadInput{"WmfFolder", kPic, "logo.wmf", Directory, kCannotOpen},
        BadInput{"WmfCutInItsHeader", kPic, "logo.wmf", File(Changed(Metafile(false), Cut(10))),
                 kBadMetafile},
        BadInput{"WmfSizeInWordsHuge", kPic, "logo.wmf",
                 File(Changed(Metafile(false), U32At(6, kHuge))), kBadMetafile},
        BadInput{"WmfHeaderOfZeroWords", kPic, "logo.wmf",
                 File(Changed(Metafile(false), U16At(2, 0))), kBadMetafile},
        BadInput{"WmfPlaceableZeroUnitsAnInch", kPic, "logo.wmf",
                 File(Changed(Metafile(true),
                              [](Bytes& b) {
                                  // Offset 14 holds units an inch. The checksum is fixed
                                  // afterwards, so the zero unit is the only thing left wrong.
                                  SetU16(b, 14, 0);
                                  FixPlaceableChecksum(b);
                              })),
                 kBadMetafile},
        BadInput{"WmfPlaceableWidestBoundsButNoBitmap", kPic, "logo.wmf",
                 File(Changed(Metafile(true),
                              [](Bytes& b) {
                                  // As signed 16-bit values, left (offset 6) is the most negative
                                  // and right (offset 10) the most positive.
                                  SetU16(b, 6, 0x8000);
                                  SetU16(b, 10, 0x7FFF);
                                  // Units an inch of 1 makes the widest bounds describe the
                                  // largest physical size. The file is still refused only for
                                  // lacking a bitmap.
                                  SetU16(b, 14, 1);
                                  FixPlaceableChecksum(b);
                              })),
                 kNoBitmap}),
    [](const ::testing::TestParamInfo<BadInput>& test) { return test.param.name; });

}  // namespace
}  // namespace vantrel::testing
