// SPDX-License-Identifier: MIT
// ReadPicture on every format, written by the formats' own libraries: pixels and transparency
// come through, the format is told by content, and oversized, damaged and foreign input is
// refused with a message.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "PictureEncoders.h"
#include "base/Error.h"
#include "convert/ReadPicture.h"
#include "tests/support/TempFolder.h"

namespace vantrel::convert {
namespace {

using testing::Bytes;

// 6 × 4 pixels, each a different colour; the top-left pixel fully transparent.
RgbaImage Sample() {
    // The rows are appended in row-major order, four bytes per pixel. Red is x*40 (0..200) and
    // green is y*60 (0..180), so no two pixels share a colour. Blue falls from 255 to 155 across a
    // row, and only (0, 0) gets alpha 0.
    RgbaImage image{6, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool clear = x == 0 && y == 0;
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                               static_cast<std::uint8_t>(255 - x * 20),
                               static_cast<std::uint8_t>(clear ? 0 : 255)});
        }
    }
    return image;
}

struct FormatCase {
    const char* name;
    PictureFormat format;
    std::function<Bytes(const RgbaImage&)> encode;
    bool keepsAlpha;
    // EXPECT_NEAR uses this for every format, so 0 demands exact channels; only JPEG, lossy even
    // at quality 100, gets 24.
    int tolerance;  // per channel; lossy formats only
};

// Each case pairs an encoder with the format detection must report. The names become test names,
// so they keep to letters, digits and underscores. keepsAlpha false marks the formats whose reader
// must give alpha 255 everywhere (JPEG and BMP).
const FormatCase kFormats[] = {
    {"png", PictureFormat::Png, [](const RgbaImage& i) { return testing::EncodePng(i); }, true, 0},
    {"jpeg", PictureFormat::Jpeg, [](const RgbaImage& i) { return testing::EncodeJpeg(i, 100); },
     false, 24},
    {"gif", PictureFormat::Gif, [](const RgbaImage& i) { return testing::EncodeGif(i); }, true, 0},
    {"gif_interlaced_two_frames", PictureFormat::Gif,
     [](const RgbaImage& i) { return testing::EncodeGif(i, true, true); }, true, 0},
    {"webp", PictureFormat::WebP, [](const RgbaImage& i) { return testing::EncodeWebpLossless(i); },
     true, 0},
    {"tiff", PictureFormat::Tiff, [](const RgbaImage& i) { return testing::EncodeTiff(i); }, true,
     0},
    {"bmp", PictureFormat::Bmp, testing::EncodeBmp32, false, 0},
};

class ReadEachFormat : public ::testing::TestWithParam<FormatCase> {};

// Detection is checked apart from reading, so a wrong guess that still decodes is caught. The size
// checks are ASSERTs because the pixel loop indexes both buffers by the same offsets.
TEST_P(ReadEachFormat, GivesThePixelsItWasWrittenWith) {
    const FormatCase& c = GetParam();
    const RgbaImage written = Sample();
    const Bytes bytes = c.encode(written);
    EXPECT_EQ(DetectPictureFormat(bytes), c.format);
    const RgbaImage read = ReadPicture(LinkedPictureDecoders, bytes);
    ASSERT_EQ(read.width, 6);
    ASSERT_EQ(read.height, 4);
    ASSERT_EQ(read.rgba.size(), written.rgba.size());
    for (std::size_t i = 0; i < read.pixelCount(); ++i) {
        const std::uint8_t* w = written.rgba.data() + i * 4;
        const std::uint8_t* r = read.rgba.data() + i * 4;
        if (c.keepsAlpha) {
            EXPECT_EQ(r[3], w[3]) << "pixel " << i;
            if (w[3] == 0) {
                continue;  // a transparent pixel's colour is the format's own business
            }
        } else {
            EXPECT_EQ(r[3], 255) << "pixel " << i;
        }
        // This also skips the transparent pixel for formats that keep alpha, already passed by the
        // continue above; for JPEG and BMP it skips the colour that alpha 0 stood over.
        if (w[3] == 0) {
            continue;  // the colour under a dropped alpha is not defined either
        }
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(r[ch], w[ch], c.tolerance) << "pixel " << i << " channel " << ch;
        }
    }
}

TEST_P(ReadEachFormat, RefusesATruncatedFile) {
    const FormatCase& c = GetParam();
    Bytes bytes = c.encode(Sample());
    // This keeps only the first 30 bytes, cutting each sample file well inside its data; resize
    // would pad a shorter file with zeros instead.
    bytes.resize(30);
    EXPECT_THROW(ReadPicture(LinkedPictureDecoders, bytes), Error);
}

// The module the window loads gives what the linked decoders give, and its errors reach the
// caller as the same Error with the same message.
const PictureDecoders& ModuleDecoders() {
    // The path comes from the build as VANTREL_DECODER_MODULE; the test only compares what the
    // returned table decodes.
    return LoadPictureDecoderModule(VANTREL_DECODER_MODULE);
}

TEST_P(ReadEachFormat, TheModuleReadsItAsTheLinkedDecodersDo) {
    // If the module handed back the very table the program links, the comparison below would prove
    // nothing.
    ASSERT_NE(&ModuleDecoders(), &LinkedPictureDecoders());
    // Any function returning const PictureDecoders& serves as a source, as the lambda in the BMP
    // test does too.
    const PictureDecoderSource module = ModuleDecoders;
    const FormatCase& c = GetParam();
    const Bytes bytes = c.encode(Sample());
    const RgbaImage linked = ReadPicture(LinkedPictureDecoders, bytes);
    const RgbaImage loaded = ReadPicture(module, bytes);
    EXPECT_EQ(loaded.width, linked.width);
    EXPECT_EQ(loaded.height, linked.height);
    EXPECT_EQ(loaded.rgba, linked.rgba);

    // The same 30-byte cut as RefusesATruncatedFile, which checks that the linked decoders throw.
    // The module must then throw an Error whose text matches theirs exactly.
    const Bytes cut(bytes.begin(), bytes.begin() + 30);
    std::string linkedMessage;
    try {
        ReadPicture(LinkedPictureDecoders, cut);
    } catch (const Error& error) {
        linkedMessage = error.what();
    }
    try {
        ReadPicture(module, cut);
        ADD_FAILURE() << "the module read a truncated file";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), linkedMessage);
    }
}

// The name generator gives each instantiation the case's own name instead of an index, e.g.
// Formats/ReadEachFormat.gif_interlaced_two_frames.
INSTANTIATE_TEST_SUITE_P(Formats, ReadEachFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ReadPicture, ChoosesTheFormatByContentNotByName) {
    const vantrel::testing::TempFolder folder;
    // A PNG is written under a .jpg name, so only content sniffing can pick the right reader.
    const std::string path = folder.write("looks-like.jpg", testing::EncodePng(Sample()));
    const RgbaImage read = ReadPictureFile(LinkedPictureDecoders, path);
    EXPECT_EQ(read.width, 6);
    // rgba[3] is the alpha of the top-left pixel, the sample's only transparent one.
    EXPECT_EQ(read.rgba[3], 0);  // PNG's transparency, which a JPEG reader would not give
}

// BMP is read by Vantrel's own codec: it needs no decoders, so it reads even where they cannot
// be had, and does not make the window load their module.
TEST(ReadPicture, ReadsBmpWithoutAskingForTheDecoders) {
    // This source throws whenever it is called. The BMP read succeeding shows the BMP path never
    // calls it, while the PNG read must, and passes its Error on.
    const PictureDecoderSource unavailable = []() -> const PictureDecoders& {
        throw Error("no decoders here");
    };
    EXPECT_EQ(ReadPicture(unavailable, testing::EncodeBmp32(Sample())).width, 6);
    EXPECT_THROW(ReadPicture(unavailable, testing::EncodePng(Sample())), Error);
}

TEST(ReadPicture, RefusesWhatIsNoPicture) {
    const std::string text = "just some text, not a picture at all";
    // These are an empty buffer, plain text and the first three bytes of the PNG signature. Each
    // must fail detection and give one fixed message, not a decoder's error.
    const Bytes cases[] = {Bytes{}, Bytes(text.begin(), text.end()), Bytes{0x89, 'P', 'N'}};
    for (const Bytes& bytes : cases) {
        try {
            ReadPicture(LinkedPictureDecoders, bytes);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Not a picture that can be converted (PNG, JPEG, GIF, BMP, WebP or TIFF)");
        }
    }
}

// The window looks for the module where the build installs it, under any prefix.
TEST(DecoderModule, IsLookedForWhereItIsInstalledBesideTheProgram) {
    // The same rule must hold for the build's own INSTALL_PREFIX and for an unrelated one:
    // bindir/vantrel maps to libdir/vantrel/vantrel-picture-decoders.so. Both sides are lexically
    // normalised.
    for (const std::filesystem::path prefix : {INSTALL_PREFIX, "/opt/elsewhere"}) {
        EXPECT_EQ(InstalledDecoderModulePath(prefix / INSTALL_BINDIR / "vantrel"),
                  (prefix / INSTALL_LIBDIR / "vantrel" / "vantrel-picture-decoders.so")
                      .lexically_normal()
                      .string());
    }
}

TEST(DecoderModule, WhatCannotBeLoadedIsAnErrorThatSaysWhy) {
    const vantrel::testing::TempFolder folder;
    const std::string text = folder.write("vantrel-picture-decoders.so", Bytes{'n', 'o', '\n'});
    const std::string missing = (folder.path() / "missing.so").string();
    const std::string withoutEntry = LIBRARY_WITHOUT_ENTRY;
    // These are a missing file, a text file with a library's name, and a real library lacking the
    // entry symbol. Only each message's start is fixed, so after "text: " the loader's own wording
    // may vary.
    const std::pair<std::string, std::string> cases[] = {
        {missing, missing + ": cannot open shared object file"},
        {text, text + ": "},
        {withoutEntry, withoutEntry + " has no vantrel_picture_decoders"},
    };
    for (const auto& [path, expected] : cases) {
        try {
            LoadPictureDecoderModule(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const Error& error) {
            const std::string message = error.what();
            // rfind(prefix, 0) returns 0 only when the message starts with the prefix, so this is
            // a starts-with test.
            EXPECT_EQ(message.rfind("Cannot load the picture decoders: " + expected, 0), 0u)
                << message;
        }
    }
}

TEST(ReadPicture, ReportsAMissingFileByItsPath) {
    try {
        ReadPictureFile(LinkedPictureDecoders, "/nonexistent-folder/x.png");
        FAIL();
    } catch (const Error& error) {
        // The message names the path first, then the reason from the reading layer.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read /nonexistent-folder/x.png: Invalid filename");
    }
}

// Headers alone, announcing far more than the limit with no pixel data behind them: refusing
// them must not need the pixels, nor memory of their size.
void PutBe32(Bytes& bytes, std::uint32_t value) {
    // This writes the value most significant byte first: 30000 (0x7530) becomes 00 00 75 30, as
    // PNG's lengths, sizes and CRCs require.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Bytes HugePngHeader(std::uint32_t width = 30000, std::uint32_t height = 30000) {
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A chunk is its data's length, then type, data and CRC. start is taken after the length is
    // written, so the CRC covers the type and data only, which is what lets the reader accept the
    // header before judging its size.
    const auto chunk = [&bytes](const char* type, const Bytes& data) {
        PutBe32(bytes, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        PutBe32(bytes, static_cast<std::uint32_t>(crc32(0, bytes.data() + start,
                                                        static_cast<uInt>(bytes.size() - start))));
    };
    Bytes header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    // The empty IDAT announces image data but holds none, so refusing the picture cannot depend on
    // decoding pixels.
    chunk("IDAT", {});
    return bytes;
}

// Each entry is a hand-built header of its format, with its own announced size and no pixel data
// after it.
const std::pair<const char*, Bytes> kHugeHeaders[] = {
    {"PNG", HugePngHeader()},
    {"GIF", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
             0,   ',', 0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 8}},
    {"JPEG",
     {0xFF, 0xD8, 0xFF, 0xC0, 0,    17, 8,  0xFD, 0xE8, 0xFD, 0xE8, 3, 1, 0x11, 0, 2,  0x11, 0,
      3,    0x11, 0,    0xFF, 0xDA, 0,  12, 3,    1,    0,    2,    0, 3, 0,    0, 63, 0}},
    {"WebP", {'R', 'I', 'F', 'F', 18, 0, 0, 0,    'W',  'E',  'B',  'P',  'V',
              'P', '8', 'L', 5,   0,  0, 0, 0x2F, 0xFF, 0xFF, 0xFF, 0x0F, 0}},
    {"BMP", {'B', 'M', 0, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
             0,   0,   0, 0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0,  1, 0, 24, 0}},
};

TEST(ReadPicture, RefusesPicturesOverThePixelLimitFromTheirHeaders) {
    for (const auto& [format, bytes] : kHugeHeaders) {
        try {
            ReadPicture(LinkedPictureDecoders, bytes);
            ADD_FAILURE() << format << " header accepted";
        } catch (const Error& error) {
            // The default limit shows in the message as 64000000. The default PNG here is 30000 ×
            // 30000, which is 900,000,000 pixels, far above it.
            EXPECT_NE(std::string(error.what()).find("at most 64000000 pixels"), std::string::npos)
                << format << ": " << error.what();
        }
    }
}

// libpng reads at most 1,000,000 pixels a side: a wider picture is too large, not damaged.
TEST(ReadPicture, APngWiderThanLibpngReadsIsCalledTooLarge) {
    try {
        // 1,000,001 × 1 is about one million pixels, well under the 64,000,000 limit, so only the
        // per-side limit can refuse it.
        ReadPicture(LinkedPictureDecoders, HugePngHeader(1'000'001, 1));
        FAIL() << "accepted";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The PNG picture is 1000001 x 1 pixels; at most 1000000 pixels a side can be "
                  "read");
    }
}

// The third argument is the pixel limit. A 10 × 10 picture has 100 pixels, so it is read at a
// limit of 100 and refused at 99.
TEST(ReadPicture, TheLimitIsInclusive) {
    const Bytes bytes = testing::EncodePng(testing::Flat(10, 10, 1, 2, 3));
    EXPECT_EQ(ReadPicture(LinkedPictureDecoders, bytes, 100).width, 10);
    EXPECT_THROW(ReadPicture(LinkedPictureDecoders, bytes, 99), Error);
}

}  // namespace
}  // namespace vantrel::convert
