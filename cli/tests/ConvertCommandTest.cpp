// SPDX-License-Identifier: MIT
// vantrel-cli convert end to end: a picture file in, a four-grey BMP out that Load BMP reads;
// failures leave the output alone; wrong words are usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "PictureEncoders.h"
#include "cli/ConvertCommand.h"
#include "convert/PictureDecoders.h"
#include "convert/ReadPicture.h"
#include "files/PictureFile.h"
#include "logo/LogoSection.h"
#include "tests/support/TempFolder.h"

namespace vantrel::cli {
namespace {

using vantrel::testing::TempFolder;

// Holds one run's exit status and both captured streams; err comes before out here, matching the
// order in which Convert builds it.
struct Result {
    int status;
    std::string err;
    std::string out;
};

// Runs the convert command against string streams, so a test can check the exit status and both
// messages without touching the process's own output.
Result Convert(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunConvertCommand(args, out, err);
    return {status, err.str(), out.str()};
}

// 160 × 100, a diagonal gradient in colour with a transparent corner.
convert::RgbaImage Gradient() {
    // Starts with no pixel bytes and appends four bytes a pixel, row by row, so rgba ends as 160 ×
    // 100 × 4 = 64000 bytes in RGBA order.
    convert::RgbaImage image{160, 100, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Red runs from 0 at x = 0 to 255 at x = 159, and green does the same down the rows;
            // blue stays at 90. Alpha is 0 only in the 20 × 20 top-left corner. For example, x =
            // 80 gives 80 × 255 / 159 = 128.
            image.rgba.insert(
                image.rgba.end(),
                {static_cast<std::uint8_t>(x * 255 / 159), static_cast<std::uint8_t>(y * 255 / 99),
                 90, static_cast<std::uint8_t>(x < 20 && y < 20 ? 0 : 255)});
        }
    }
    return image;
}

// With no options the 160 × 100 picture keeps its shape within 96 × 92, so it is 96 wide and 100 ×
// 96 / 160 = 60 high. With --fit and a 40 × 40 size it is 40 wide and 25 high.
TEST(ConvertCommand, WritesAFourGreyBmpThatLoadBmpReads) {
    const TempFolder folder;
    const std::string input = folder.write("photo.png", convert::testing::EncodePng(Gradient()));
    const struct {
        std::vector<std::string> options;
        int width, height;
    } cases[] = {
        {{}, 96, 60},
        {{"--fill"}, 96, 92},
        {{"--size", "50x30"}, 52, 30},
        {{"--fit", "--size", "40x40", "--dither", "ordered", "--invert"}, 40, 25},
        {{"--stretch", "--dither", "none", "--brightness", "-20", "--contrast", "35"}, 96, 92},
    };
    // Every distinct colour of each written logo must be one of these greys.
    const std::set<Color> palette(GreyPalette.begin(), GreyPalette.end());
    for (const auto& c : cases) {
        // Each case writes to the same logo.bmp, so each run replaces the previous case's file.
        std::vector<std::string> args = {input, folder / "logo.bmp"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result result = Convert(args);
        // Stops the test at the first failed run and shows its error text, since the checks below
        // need the file.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const Picture logo = LoadPictureFile(folder / "logo.bmp");
        EXPECT_EQ(logo.width(), c.width);
        EXPECT_EQ(logo.height(), c.height);
        // Collects the distinct colours, so each one is checked once rather than once a pixel.
        const std::set<Color> colours(logo.pixels().begin(), logo.pixels().end());
        for (const Color colour : colours) {
            EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
        }
        // Three or more distinct greys show that the gradient was not flattened to one or two.
        EXPECT_GE(colours.size(), 3u);  // a gradient uses most of the greys
    }
}

// Each damaged picture gets a .pic name, so its bytes alone decide how it is read. Each must fail
// with status 2 and a message starting "The", and leave no output file.
TEST(ConvertCommand, RefusesDamagedPicturesOfEveryFormatWithoutWritingAnything) {
    const TempFolder folder;
    for (const convert::testing::DamagedPicture& damaged : convert::testing::DamagedPictures()) {
        const std::string input = folder.write(std::string(damaged.name) + ".pic", damaged.bytes);
        const std::string output = folder / (std::string(damaged.name) + ".bmp");
        const Result result = Convert({input, output});
        EXPECT_EQ(result.status, 2) << damaged.name;
        // rfind at position 0 returns 0 only when err starts with this text.
        EXPECT_EQ(result.err.rfind("vantrel-cli: The ", 0), 0u)
            << damaged.name << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << damaged.name;
    }
}

// The output's name says its format; "-" is standard output, which a name such as /dev/stdout
// is not.
TEST(ConvertCommand, WritesTheFormatItsOutputNameAsksFor) {
    // A BMP, an upper-case .PNG and standard output come from the same input and options, so all
    // three must carry the same pixels.
    const TempFolder folder;
    const std::string input = folder.write("photo.png", convert::testing::EncodePng(Gradient()));
    ASSERT_EQ(Convert({input, folder / "logo.bmp"}).status, 0);
    // Keeps the BMP's bytes to compare with what "-" writes to standard output.
    const vantrel::testing::Bytes bmp = vantrel::testing::ReadBytes(folder / "logo.bmp");

    // The upper-case extension is still taken as PNG.
    const Result png = Convert({input, folder / "logo.PNG"});
    ASSERT_EQ(png.status, 0) << png.err;
    const convert::RgbaImage read = convert::ReadPicture(
        convert::LinkedPictureDecoders, vantrel::testing::ReadBytes(folder / "logo.PNG"));
    const Picture logo = LoadPictureFile(folder / "logo.bmp");
    ASSERT_EQ(read.width, logo.width());
    ASSERT_EQ(read.height, logo.height());
    // The red byte of each PNG pixel must equal the Color's lowest byte, and the blue byte its
    // third byte; green and alpha are not checked.
    for (std::size_t i = 0; i < logo.pixels().size(); ++i) {
        const Color c = logo.pixels()[i];
        ASSERT_EQ(read.rgba[4 * i], static_cast<std::uint8_t>(c)) << i;
        ASSERT_EQ(read.rgba[4 * i + 2], static_cast<std::uint8_t>(c >> 16)) << i;
    }

    // Standard output must carry exactly the bytes that were written to logo.bmp.
    const Result out = Convert({input, "-"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, std::string(bmp.begin(), bmp.end()));

    // A device path, an unsupported extension and a name with no extension are each refused as
    // usage errors, with the usage text after the message.
    for (const std::string name : {"/dev/stdout", "logo.jpg", "logo"}) {
        const Result refused = Convert({input, name});
        EXPECT_EQ(refused.status, 64) << name;
        EXPECT_EQ(refused.err, "vantrel-cli: output '" + name +
                                   "' names no format: end it in .bmp or .png, or use - for "
                                   "standard output\n" +
                                   kConvertUsage);
    }
}

TEST(ConvertCommand, AFailureLeavesTheOutputAsItWas) {
    const TempFolder folder;
    // Five bytes of text under a .png name, so the extension alone does not make it a picture.
    const std::string notPicture = folder.write("notes.png", {'h', 'e', 'l', 'l', 'o'});
    const std::string good = folder.write(
        "good.gif", convert::testing::EncodeGif(convert::testing::Flat(8, 8, 1, 2, 3)));
    // An existing output file whose content must survive every failed run.
    const vantrel::testing::Bytes before = {'o', 'l', 'd'};
    const std::string existing = folder.write("existing.bmp", before);
    const struct {
        std::string input, output, message;
    } cases[] = {
        {notPicture, existing,
         "vantrel-cli: Not a picture that can be converted (PNG, JPEG, GIF, BMP, WebP or TIFF)\n"},
        {folder / "missing.png", existing,
         "vantrel-cli: Cannot read " + folder / "missing.png" + ": File not found\n"},
        {good, folder / "no-such-folder/out.bmp",
         "vantrel-cli: Cannot write " + folder / "no-such-folder/out.bmp" +
             ": Invalid filename\nvantrel-cli: No such file or directory\n"},
    };
    // The three failures are an unreadable picture, a missing input and an output folder that does
    // not exist. Each gives status 2 and exactly its message.
    for (const auto& c : cases) {
        const Result result = Convert({c.input, c.output});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.message);
    }
    // The failed runs left the existing file's three bytes untouched.
    EXPECT_EQ(vantrel::testing::ReadBytes(existing), before);
    // The folder holds only the three files written above, so no failed run left a new file
    // behind.
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"existing.bmp", "good.gif", "notes.png"}));
}

TEST(ConvertCommand, WrongWordsAreUsageErrors) {
    // Sizes must be W and H joined by 'x', from 1 to 96 wide and 1 to 92 high. 97 is too wide, 93
    // too high, 0 too small, and "64" has no height.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "convert takes a picture and an output file name"},
        {{"in.png"}, "convert takes a picture and an output file name"},
        {{"in.png", "out.bmp", "extra"}, "convert takes a picture and an output file name"},
        {{"in.png", "out.bmp", "--sharpen"}, "unknown option '--sharpen' for convert"},
        {{"in.png", "out.bmp", "--fit", "--fill"}, "choose one of --fit, --fill and --stretch"},
        {{"in.png", "out.bmp", "--invert", "--invert"}, "option '--invert' given twice"},
        {{"in.png", "out.bmp", "--size"}, "option '--size' needs a value"},
        {{"in.png", "out.bmp", "--size", "97x10"}, "size '97x10' is not WxH within 1x1 to 96x92"},
        {{"in.png", "out.bmp", "--size", "10x93"}, "size '10x93' is not WxH within 1x1 to 96x92"},
        {{"in.png", "out.bmp", "--size", "0x5"}, "size '0x5' is not WxH within 1x1 to 96x92"},
        {{"in.png", "out.bmp", "--size", "64"}, "size '64' is not WxH within 1x1 to 96x92"},
        {{"in.png", "out.bmp", "--dither", "fs"},
         "unknown dither 'fs': use auto, floyd-steinberg, atkinson, ordered or none"},
        {{"in.png", "out.bmp", "--brightness", "101"},
         "brightness '101' is not a whole number from -100 to 100"},
        {{"in.png", "out.bmp", "--contrast", "1.5"},
         "contrast '1.5' is not a whole number from -100 to 100"},
    };
    // Every wrong line gives status 64 and its message, followed by the usage text.
    for (const auto& [args, message] : cases) {
        const Result result = Convert(args);
        EXPECT_EQ(result.status, 64) << message;
        EXPECT_EQ(result.err, "vantrel-cli: " + message + "\n" + kConvertUsage);
    }
}

}  // namespace
}  // namespace vantrel::cli
