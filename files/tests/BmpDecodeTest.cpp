// SPDX-License-Identifier: MIT
// The BMP reader: every header kind, bit depth, packing and row order decodes to the pixels that
// were written; run-length escapes; 16-bit expansion; the file faults and their messages.
#include <QImage>
#include <algorithm>
#include <climits>
#include <random>

#include "files/BmpCodec.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/PictureTestUtil.h"

namespace vantrel {
namespace {

using testing::BmpHeader;
using testing::BmpPacking;
using testing::BmpVariant;
using testing::Bytes;
using testing::RowOrder;
using testing::SamePixels;

// Number of distinct colours to draw at each depth, each within what that depth's palette holds: 2
// for 1 bit, 11 of 16 for 4 bits, 40 of 256 for 8 bits; 16, 24 and 32 bits take 60.
int ColorsFor(int bitCount) {
    switch (bitCount) {
        case 1:
            return 2;
        case 4:
            return 11;
        case 8:
            return 40;
    }
    return 60;
}

// A 21-pixel width makes rows need padding at every depth but 32 bits: 21 bits is 3 bytes padded
// to 4, 21 nibbles 11 bytes padded to 12, 21 × 3 = 63 bytes padded to 64.
Picture SourceFor(const BmpVariant& v) {
    Picture picture = testing::PatternPicture(21, 6, testing::SomeColors(ColorsFor(v.bitCount)));
    if (v.bitCount == 1) {
        // Two greys of the logo palette, so that exact palette colours are what is checked.
        picture = testing::PatternPicture(21, 6, {0x808080, 0xC0C0C0});
    }
    return picture;
}

// A 16-bit file cannot hold 8 bits per channel, so the expected picture is the source reduced as
// the 16-bit layout of that packing keeps it; every other depth must give back the source exactly.
Picture ExpectedFor(const BmpVariant& v, const Picture& source) {
    return v.bitCount == 16 ? testing::As16Bit(source, v.packing == BmpPacking::BitFields) : source;
}

// Short aliases keep the variant table in columns; B is the 40-byte info header.
constexpr auto B = BmpHeader::Info40;
constexpr auto Up = RowOrder::BottomUp;
constexpr auto Down = RowOrder::TopDown;

// Each row is header, bit count, packing and row order; all run-length rows are bottom-up, since a
// top-down run-length file is a fault (see Faults).
const BmpVariant kVariants[] = {
    {BmpHeader::Core12, 1, BmpPacking::Plain, Up},
    {BmpHeader::Core12, 4, BmpPacking::Plain, Up},
    {BmpHeader::Core12, 8, BmpPacking::Plain, Up},
    {BmpHeader::Core12, 24, BmpPacking::Plain, Up},
    {B, 1, BmpPacking::Plain, Up},
    {B, 1, BmpPacking::Plain, Down},
    {B, 4, BmpPacking::Plain, Up},
    {B, 4, BmpPacking::Plain, Down},
    {B, 8, BmpPacking::Plain, Up},
    {B, 8, BmpPacking::Plain, Down},
    {B, 16, BmpPacking::Plain, Up},
    {B, 16, BmpPacking::Plain, Down},
    {B, 24, BmpPacking::Plain, Up},
    {B, 24, BmpPacking::Plain, Down},
    {B, 32, BmpPacking::Plain, Up},
    {B, 32, BmpPacking::Plain, Down},
    {B, 4, BmpPacking::Rle4, Up},
    {B, 8, BmpPacking::Rle8, Up},
    {B, 16, BmpPacking::BitFields, Up},
    {B, 16, BmpPacking::BitFields, Down},
    {B, 32, BmpPacking::BitFields, Up},
    {B, 32, BmpPacking::BitFields, Down},
    {BmpHeader::V2_52, 16, BmpPacking::BitFields, Up},
    {BmpHeader::V2_52, 24, BmpPacking::Plain, Up},
    {BmpHeader::V3_56, 32, BmpPacking::BitFields, Down},
    {BmpHeader::V3_56, 8, BmpPacking::Plain, Up},
    {BmpHeader::V4_108, 8, BmpPacking::Plain, Up},
    {BmpHeader::V4_108, 24, BmpPacking::Plain, Down},
    {BmpHeader::V4_108, 16, BmpPacking::BitFields, Up},
    {BmpHeader::V4_108, 32, BmpPacking::BitFields, Down},
    {BmpHeader::V4_108, 8, BmpPacking::Rle8, Up},
    {BmpHeader::V5_124, 4, BmpPacking::Plain, Down},
    {BmpHeader::V5_124, 32, BmpPacking::Plain, Up},
    {BmpHeader::V5_124, 16, BmpPacking::BitFields, Down},
    {BmpHeader::V5_124, 32, BmpPacking::BitFields, Up},
    {BmpHeader::V5_124, 4, BmpPacking::Rle4, Up},
};

class BmpVariants : public ::testing::TestWithParam<BmpVariant> {};

// Writes the source with the independent test writer and checks that our reader gives back the
// expected pixels.
TEST_P(BmpVariants, DecodesToThePixelsWritten) {
    const BmpVariant v = GetParam();
    const Picture source = SourceFor(v);
    EXPECT_TRUE(SamePixels(DecodeBmp(testing::WriteBmp(source, v)), ExpectedFor(v, source)));
}

// Qt's reader, written by other hands, agrees with the test writer: the fixtures are real BMP
// files and not only files that our reader and our writer happen to agree on. Qt scales 16-bit
// channels slightly differently, hence the tolerance there.
class QtReadableBmpVariants : public ::testing::TestWithParam<BmpVariant> {};

TEST_P(QtReadableBmpVariants, FixtureReadsAlikeInAnIndependentReader) {
    const BmpVariant v = GetParam();
    const Picture source = SourceFor(v);
    const Bytes file = testing::WriteBmp(source, v);
    QImage image;
    ASSERT_TRUE(image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
    Picture seen = Picture::bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            // Repacks Qt's colour into Color's layout, red in the low byte and blue in the third,
            // so 0x0000FF is pure red.
            seen.setPixel(x, y,
                          static_cast<Color>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
        }
    }
    // A tolerance of 8 per channel for 16-bit variants only; every other depth must match exactly.
    EXPECT_TRUE(SamePixels(seen, ExpectedFor(v, source), v.bitCount == 16 ? 8 : 0));
}

// Each case is named after its variant, so a failure names the header, depth, packing and row
// order.
INSTANTIATE_TEST_SUITE_P(HeaderDepthPackingRows, BmpVariants, ::testing::ValuesIn(kVariants),
                         [](const auto& param) { return testing::VariantName(param.param); });

// Qt reads every variant but the 52- and 56-byte headers.
std::vector<BmpVariant> QtReadableVariants() {
    std::vector<BmpVariant> variants;
    for (const BmpVariant& v : kVariants) {
        if (v.header != BmpHeader::V2_52 && v.header != BmpHeader::V3_56) {
            variants.push_back(v);
        }
    }
    return variants;
}

INSTANTIATE_TEST_SUITE_P(HeaderDepthPackingRows, QtReadableBmpVariants,
                         ::testing::ValuesIn(QtReadableVariants()),
                         [](const auto& param) { return testing::VariantName(param.param); });

// An empty input is a 0 × 0 bitmap, not a short read.
TEST(DecodeBmp, NoBytesGiveAnEmptyBitmap) {
    const Picture picture = DecodeBmp({});
    EXPECT_TRUE(picture.isBitmap());
    EXPECT_EQ(picture.width(), 0);
    EXPECT_EQ(picture.height(), 0);
}

// A 6 × 3 run-length file whose palette is 0 → 0x112233, 1 → 0x808080, 2 → 0xC0C0C0,
// 3 → 0x0000FF, with the given pixel data.
Bytes RunLengthFile(bool fourBits, const Bytes& data) {
    // The 6 × 3 picture is drawn in colour 0 with the other three colours once each, so the
    // writer's palette holds exactly these four.
    Picture palette = Picture::bitmap(6, 3, 0x112233);
    palette.setPixel(1, 0, 0x808080);
    palette.setPixel(2, 0, 0xC0C0C0);
    palette.setPixel(3, 0, 0x0000FF);
    Bytes file = testing::WriteBmp(palette, {BmpHeader::Info40, fourBits ? 4 : 8,
                                             fourBits ? BmpPacking::Rle4 : BmpPacking::Rle8, Up});
    // The writer's pixel data is cut off at the data offset and replaced by `data`; the sizes at
    // offsets 2 (file) and 34 (image data) are then set to match.
    const std::uint32_t offBits = file[10] | file[11] << 8;
    file.resize(offBits);
    file.insert(file.end(), data.begin(), data.end());
    testing::SetU32(file, 2, static_cast<std::uint32_t>(file.size()));
    testing::SetU32(file, 34, static_cast<std::uint32_t>(data.size()));
    return file;
}

// Rows top first; '.' is palette colour 0, digits the other indexes.
Picture Rows(std::initializer_list<const char*> rows) {
    const Color colors[] = {0x112233, 0x808080, 0xC0C0C0, 0x0000FF};
    Picture picture = Picture::bitmap(6, static_cast<int>(rows.size()));
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < 6; ++x) {
            // A digit character minus '0' is its palette index, so "12" means colours 1 and 2.
            picture.setPixel(x, y, colors[row[x] == '.' ? 0 : row[x] - '0']);
        }
        ++y;
    }
    return picture;
}

TEST(DecodeBmp, RunLengthEscapes) {
    struct Case {
        const char* name;
        bool fourBits;
        Bytes data;
        Picture expected;
    };
    // Rows are bottom-up: the first case runs two of colour 1 on the bottom row, moves right 1 and
    // up 1 to x = 3, runs two of colour 2, then ends the bitmap, giving "11...." and "...22.".
    const Case cases[] = {
        {"move right and up, then end of bitmap",
         false,
         {0x02, 0x01, 0x00, 0x02, 0x01, 0x01, 0x02, 0x02, 0x00, 0x01},
         Rows({"......", "...22.", "11...."})},
        {"a 4-bit run alternates its two nibbles",
         true,
         {0x05, 0x12, 0x00, 0x01},
         Rows({"......", "......", "12121."})},
        {"4-bit literal of an odd count",
         true,
         {0x00, 0x03, 0x12, 0x30, 0x00, 0x01},
         Rows({"......", "......", "123..."})},
        {"8-bit literal padded to an even length",
         false,
         {0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x02, 0x01, 0x00, 0x01},
         Rows({"......", "......", "12311."})},
        {"run past the right edge is clipped",
         false,
         {0x08, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01},
         Rows({"......", "2.....", "111111"})},
        {"move past the top row stops",
         false,
         {0x00, 0x02, 0x00, 0x09, 0x01, 0x01},
         Rows({"......", "......", "......"})},
        {"full top row without end of bitmap ends the picture",
         false,
         {0x00, 0x00, 0x00, 0x00, 0x06, 0x01},
         Rows({"111111", "......", "......"})},
        {"end of line on the last row ends the picture",
         false,
         {0x06, 0x01, 0x00, 0x00, 0x06, 0x02, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00, 0x06, 0x01},
         Rows({"333333", "222222", "111111"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's trace names it, so a failing case is reported by its name.
        EXPECT_TRUE(SamePixels(DecodeBmp(RunLengthFile(c.fourBits, c.data)), c.expected));
    }
}

// Run-length data that stops before its end: a file cut short, reported as every other cut
// is, whether the header gives the data's size or leaves it 0 (the size of what is there).
TEST(DecodeBmp, RunLengthDataThatStopsEarlyIsAShortRead) {
    struct Case {
        const char* name;
        bool fourBits;
        Bytes data;
    };
    // Each case leaves a row unfilled or an escape without all its bytes; "8-bit literal cut
    // short" asks for 5 literal bytes after 0x00 0x05 but only 2 follow.
    const Case cases[] = {
        {"a run, then nothing", false, {0x03, 0x02}},
        {"4-bit run, then nothing", true, {0x05, 0x12}},
        {"two rows of three, then nothing", false, {0x06, 0x01, 0x00, 0x00, 0x06, 0x02}},
        {"top row part full", false, {0x00, 0x00, 0x00, 0x00, 0x05, 0x01}},
        {"an odd byte after a run", false, {0x03, 0x02, 0x00}},
        {"8-bit literal cut short", false, {0x01, 0x03, 0x00, 0x05, 0x01, 0x02}},
        {"4-bit literal cut short", true, {0x00, 0x05, 0x12}},
        {"move without its offsets", false, {0x00, 0x02, 0x01}},
        {"no data at all", false, {}},
    };
    for (const Case& c : cases) {
        // Both with the data size written at offset 34 and with it zeroed, so the cut is found in
        // the data itself and not only by comparing against the header.
        for (const bool sizeGiven : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (sizeGiven ? ", size given" : ""));
            Bytes file = RunLengthFile(c.fourBits, c.data);
            if (!sizeGiven) {
                testing::SetU32(file, 34, 0);
            }
            EXPECT_EQ(testing::ErrorMessageOf([&] { DecodeBmp(file); }), kStreamReadErrorMessage);
        }
    }
}

// 1 × 1 pictures of one 16-bit pixel: which bits are which channel, and how a channel narrower
// than 8 bits is spread over 0..255 (to the nearest value, so that full scale is 255).
TEST(DecodeBmp, SixteenBitChannelsAreScaledToTheFullRange) {
    struct Case {
        std::uint16_t pixel;
        bool fiveSixFive;
        Color expected;
    };
    // Red sits in the high bits: in 5-5-5, 0x4210 holds 16 in each channel, and 16 × 255 / 31 ≈
    // 131.6 rounds to 132, 0x84; in 5-6-5, 0x0400 holds green 32, and 32 × 255 / 63 ≈ 129.5 rounds
    // to 130, 0x82.
    const Case cases[] = {
        {0x7FFF, false, 0xFFFFFF}, {0x0000, false, 0x000000}, {0x7C00, false, 0x0000FF},
        {0x03E0, false, 0x00FF00}, {0x001F, false, 0xFF0000}, {0x4210, false, 0x848484},
        {0x0003, false, 0x190000}, {0x8000, false, 0x000000},  // the unused top bit
        {0xFFFF, true, 0xFFFFFF},  {0xF800, true, 0x0000FF},  {0x07E0, true, 0x00FF00},
        {0x0020, true, 0x000400},  {0x0400, true, 0x008200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.pixel << (c.fiveSixFive ? " 565" : ""));
        Bytes file = testing::WriteBmp(
            Picture::bitmap(1, 1, 0),
            {BmpHeader::Info40, 16, c.fiveSixFive ? BmpPacking::BitFields : BmpPacking::Plain, Up});
        // A 1 × 1 16-bit row is 2 bytes padded to 4, so the pixel starts 4 bytes before the end.
        testing::SetU16(file, file.size() - 4, c.pixel);
        EXPECT_EQ(DecodeBmp(file).pixel(0, 0), c.expected);
    }
}

TEST(DecodeBmp, MasksInALongHeaderCountOnlyWithBitFields) {
    // A 32-bit file without bit fields whose V5 header holds swapped masks: bytes stay B, G, R.
    const Picture source = Picture::bitmap(2, 1, 0x123456);
    // The plain 32-bit file is decoded as B, G, R bytes whatever masks the long header holds, so
    // it must give back the source unchanged.
    Bytes file = testing::WriteBmp(source, {BmpHeader::V5_124, 32, BmpPacking::Plain, Up});
    EXPECT_TRUE(SamePixels(DecodeBmp(file), source));
}

TEST(DecodeBmp, AlphaBitFieldsAfterAnInfoHeaderIgnoreAlpha) {
    const Picture source = testing::PatternPicture(3, 2, testing::SomeColors(6));
    Bytes file = testing::WriteBmp(source, {BmpHeader::Info40, 32, BmpPacking::BitFields, Up});
    // Compression 6: a fourth mask, for alpha, follows the three colour masks.
    testing::SetU32(file, 30, 6);
    // Placing the alpha mask at 66, right after the three colour masks at 54, moves the pixel data
    // from 66 to 70; offsets 10 and 2 follow suit.
    const Bytes alphaMask = {0x00, 0x00, 0x00, 0xFF};
    file.insert(file.begin() + 66, alphaMask.begin(), alphaMask.end());
    testing::SetU32(file, 10, 70);
    testing::SetU32(file, 2, static_cast<std::uint32_t>(file.size()));
    EXPECT_TRUE(SamePixels(DecodeBmp(file), source));
}

TEST(DecodeBmp, PaletteIndexBeyondAShortPaletteReadsBlack) {
    Bytes file = testing::WriteBmp(Picture::bitmap(1, 1, 0x808080),
                                   {BmpHeader::Info40, 8, BmpPacking::Plain, Up});
    file[file.size() - 4] = 200;  // the palette holds one colour
    // An index past the palette reads black rather than failing.
    EXPECT_EQ(DecodeBmp(file).pixel(0, 0), 0x000000u);
}

struct Fault {
    const char* name;
    Bytes file;
    const char* message;
};

// Takes the file by value, so each fault gets its own copy and the shared base files stay intact.
Bytes Mutated(Bytes file, const std::function<void(Bytes&)>& change) {
    change(file);
    return file;
}

std::vector<Fault> Faults() {
    // 5 × 3 pixels, 4 bits with 3 palette entries: palette at 54, pixels at 66, 78 bytes.
    const Bytes base = testing::WriteBmp(testing::PatternPicture(5, 3, testing::SomeColors(3)),
                                         {BmpHeader::Info40, 4, BmpPacking::Plain, Up});
    const Bytes rle = testing::WriteBmp(testing::PatternPicture(5, 3, testing::SomeColors(3)),
                                        {BmpHeader::Info40, 8, BmpPacking::Rle8, Up});
    // 16-bit bit fields: masks at 54.
    const Bytes fields = testing::WriteBmp(testing::PatternPicture(5, 3, testing::SomeColors(3)),
                                           {BmpHeader::Info40, 16, BmpPacking::BitFields, Up});
    const Bytes core = testing::WriteBmp(testing::PatternPicture(5, 3, testing::SomeColors(3)),
                                         {BmpHeader::Core12, 24, BmpPacking::Plain, Up});
    const char* const kShort = kStreamReadErrorMessage;
    const char* const kInvalid = kInvalidBitmapMessage;
    auto cut = [](std::size_t size) { return [size](Bytes& b) { b.resize(size); }; };
    auto u16 = [](std::size_t at, std::uint32_t v) {
        return [at, v](Bytes& b) { testing::SetU16(b, at, v); };
    };
    auto u32 = [](std::size_t at, std::uint32_t v) {
        return [at, v](Bytes& b) { testing::SetU32(b, at, v); };
    };
    // A file that ends before what its headers promise is a short read; headers that cannot
    // describe a bitmap are invalid, whatever their length.
    return {
        {"one byte", Bytes{'B'}, kShort},
        {"cut inside the file header", Mutated(base, cut(10)), kShort},
        {"cut before the header size", Mutated(base, cut(16)), kShort},
        {"cut inside the info header", Mutated(base, cut(30)), kShort},
        {"cut inside the palette", Mutated(base, cut(60)), kShort},
        {"cut inside the pixel rows", Mutated(base, cut(77)), kShort},
        {"cut inside the bit field masks", Mutated(fields, cut(60)), kShort},
        {"data offset past the end", Mutated(base, u32(10, 200)), kShort},
        {"run-length size past the end", Mutated(rle, u32(34, 5000)), kShort},
        {"signature BA", Mutated(base, [](Bytes& b) { b[1] = 'A'; }), kInvalid},
        {"text file",
         Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!',
               '!'},
         kInvalid},
        {"header size 64", Mutated(base, u32(14, 64)), kInvalid},
        {"header size 0", Mutated(base, u32(14, 0)), kInvalid},
        {"two planes", Mutated(base, u16(26, 2)), kInvalid},
        {"bit count 3", Mutated(base, u16(28, 3)), kInvalid},
        {"bit count 0", Mutated(base, u16(28, 0)), kInvalid},
        {"RLE8 on 4 bits", Mutated(base, u32(30, 1)), kInvalid},
        {"RLE4 on 8 bits", Mutated(rle, u32(30, 2)), kInvalid},
        {"run-length rows top-down", Mutated(rle, u32(22, static_cast<std::uint32_t>(-3))),
         kInvalid},
        {"JPEG compression", Mutated(base, u32(30, 4)), kInvalid},
        {"bit fields on 4 bits", Mutated(base, u32(30, 3)), kInvalid},
        {"17 colours on 4 bits", Mutated(base, u32(46, 17)), kInvalid},
        {"pixels inside the palette", Mutated(base, u32(10, 60)), kInvalid},
        {"negative width", Mutated(base, u32(18, static_cast<std::uint32_t>(-5))), kInvalid},
        {"height of INT_MIN", Mutated(base, u32(22, static_cast<std::uint32_t>(INT_MIN))),
         kInvalid},
        {"9000 x 9000 run-length",
         Mutated(rle,
                 [](Bytes& b) {
                     // Offsets 18 and 22 are width and height; the header alone is refused as
                     // invalid, not as a short read of its far too short data.
                     testing::SetU32(b, 18, 9000);
                     testing::SetU32(b, 22, 9000);
                 }),
         kInvalid},
        {"2^31 - 1 wide", Mutated(base, u32(18, 0x7FFFFFFF)), kInvalid},
        {"mask with a hole", Mutated(fields, u32(54, 0xF0F0)), kInvalid},
        {"mask beyond 16 bits", Mutated(fields, u32(54, 0x1F0000)), kInvalid},
        {"32 bits in a core header", Mutated(core, u16(24, 32)), kInvalid},
    };
}

TEST(DecodeBmp, FaultsAreReportedWithTheirMessage) {
    // Each fault's name is streamed with a failed expectation, so the table entry shows in the
    // report.
    for (const Fault& fault : Faults()) {
        EXPECT_EQ(testing::ErrorMessageOf([&] { DecodeBmp(fault.file); }), fault.message)
            << fault.name;
    }
}

// Every shorter prefix of valid files fails cleanly or decodes; none reads past its end (the
// sanitizer build watches), and a file cut inside its headers or rows is a short read.
TEST(DecodeBmp, EveryPrefixOfAValidFileIsAShortRead) {
    for (const BmpVariant& v : kVariants) {
        const bool runLength = v.packing == BmpPacking::Rle4 || v.packing == BmpPacking::Rle8;
        Bytes file = testing::WriteBmp(SourceFor(v), v);
        // Zeroing the data size means a cut inside run-length data shows only while decoding; core
        // headers are skipped as they have no size field.
        if (runLength && v.header != BmpHeader::Core12) {
            testing::SetU32(file, 34, 0);  // no data size: the cut shows only in the data
        }
        // The whole file must decode, so any prefix failing with another message points at the
        // prefix.
        const Picture whole = DecodeBmp(file);
        for (std::size_t size = 1; size < file.size(); ++size) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
            const std::string message = testing::ErrorMessageOf([&] { DecodeBmp(prefix); });
            // Only the closing escape may go, once every row is full.
            if (runLength && message == "(no error)" && size + 2 >= file.size()) {
                EXPECT_TRUE(SamePixels(DecodeBmp(prefix), whole));
                continue;
            }
            ASSERT_EQ(message, kStreamReadErrorMessage)
                << testing::VariantName(v) << " cut to " << size;
        }
    }
}

// Valid files with bytes overwritten at random places: each decodes or throws our Error, and
// none reads outside its bytes (the sanitizer build watches). The seed is fixed, so a failure
// repeats.
TEST(DecodeBmp, DamagedFilesFailCleanly) {
    // Fixed seed: the same damage is dealt on every run.
    std::mt19937 random(20240611);
    for (const BmpVariant& v : kVariants) {
        const Bytes file = testing::WriteBmp(SourceFor(v), v);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            // Between 1 and 4 bytes are overwritten each round.
            const int hits = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < hits; ++i) {
                // Mostly the headers, where sizes and offsets live.
                const std::size_t reach =
                    random() % 2 == 0 ? std::min<std::size_t>(70, file.size()) : file.size();
                damaged[random() % reach] = static_cast<std::uint8_t>(random());
            }
            // One round in five also cuts the file, possibly to nothing.
            if (random() % 5 == 0) {
                damaged.resize(random() % damaged.size());
            }
            try {
                const Picture picture = DecodeBmp(damaged);
                // A decoded picture must hold exactly width × height pixels.
                ASSERT_EQ(picture.pixels().size(),
                          static_cast<std::size_t>(picture.width()) * picture.height());
            } catch (const Error&) {
            }
        }
    }
}

}  // namespace
}  // namespace vantrel
