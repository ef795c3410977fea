// SPDX-License-Identifier: MIT
// vantrel-cli show and thumbnail: what they draw of a section file, and how they fail.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "cli/ShowCommand.h"
#include "cli/ThumbnailCommand.h"
#include "convert/PictureDecoders.h"
#include "convert/ReadPicture.h"
#include "tests/support/TempFolder.h"

namespace vantrel::cli {
namespace {

using testing::TempFolder;

// A 4 x 3 logo holding every grey: black, dark, light, white across, then the reverse.
Logo SmallLogo() {
    const std::vector<GreyCode> codes = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3};
    return Logo(4, 3, codes);
}

// A section file of the given logos; a slot without a logo gets a block that fails its test.
std::string WriteSection(const TempFolder& folder, const std::optional<Logo>& startup,
                         const std::optional<Logo>& shutdown) {
    auto section = std::make_unique<SectionBuffer>();
    ResetSection(*section);
    const Logo placeholder = Logo(4, 1);
    EncodeBlock(*section, kStartupSlot, startup.value_or(placeholder));
    if (!startup) {
        (*section)[2] = 1;  // the reserved byte: the header test fails
    }
    EncodeBlock(*section, kShutdownSlot, shutdown.value_or(placeholder));
    if (!shutdown) {
        (*section)[BlockOffset(*section, kShutdownSlot) + 2] = 1;
    }
    // The whole buffer: the zeros past block 2 are what a shorter file would load as too.
    return folder.write("logos.sec", testing::Bytes(section->begin(), section->end()));
}

struct ShowRun {
    int status;
    std::string out;
    std::string err;
};

ShowRun Show(const std::vector<std::string>& args, ShowStyle style) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunShowCommand(args, out, err, style);
    return {status, out.str(), err.str()};
}

TEST(ShowCommand, PlainTextIsOneCharacterAPixelUnderEachLogosNameAndSize) {
    TempFolder folder;
    const std::string path = WriteSection(folder, SmallLogo(), Logo(8, 2, kDarkGreyCode));
    const ShowRun run = Show({path}, ShowStyle::PlainText);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Start-up logo, 4 \u00d7 3\n#+-.\n.-+#\n##..\n"
              "\n"
              "Shut-down logo, 8 \u00d7 2\n++++++++\n++++++++\n");
    EXPECT_EQ(run.err, "");
}

TEST(ShowCommand, ColourStylesPairRowsInHalfBlocksWithTheSizeBesideTheFirstRow) {
    const SectionLogos logos{SmallLogo(), std::nullopt};
    struct Case {
        ShowStyle style;
        std::string firstCell;  // the escapes before the first half block
        std::string lastRowStart;
    };
    const Case cases[] = {
        {ShowStyle::TrueColor, "\x1b[38;2;0;0;0m\x1b[48;2;255;255;255m",
         "\x1b[38;2;0;0;0m\x1b[49m"},
        {ShowStyle::Colors256, "\x1b[38;5;16m\x1b[48;5;231m", "\x1b[38;5;16m\x1b[49m"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        ShowLogos(logos, c.style, out);
        std::istringstream lines(out.str());
        std::string first, second, blank, invalid;
        std::getline(lines, first);
        std::getline(lines, second);
        std::getline(lines, blank);
        std::getline(lines, invalid);
        // Rows 0 and 1 make the first text row, row 2 the second; the odd row's lower half is the
        // terminal's background.
        EXPECT_EQ(first.rfind(c.firstCell + "\u2580", 0), 0u) << first;
        EXPECT_TRUE(first.ends_with("\x1b[0m  Start-up logo, 4 \u00d7 3")) << first;
        EXPECT_EQ(second.rfind(c.lastRowStart + "\u2580", 0), 0u) << second;
        EXPECT_TRUE(second.ends_with("\x1b[0m")) << second;
        EXPECT_EQ(blank, "");
        EXPECT_EQ(invalid, "Shut-down logo: invalid block (it fails the header test)");
    }
}

TEST(ShowCommand, FailuresAndWrongWords) {
    TempFolder folder;
    const std::string halfValid = WriteSection(folder, SmallLogo(), std::nullopt);
    const ShowRun invalid = Show({halfValid}, ShowStyle::PlainText);
    EXPECT_EQ(invalid.status, 1);
    EXPECT_NE(invalid.out.find("Start-up logo, 4 \u00d7 3\n#+-.\n"), std::string::npos);
    EXPECT_EQ(invalid.err, "vantrel-cli: Invalid format !\n");

    const ShowRun missing = Show({folder / "none.sec"}, ShowStyle::PlainText);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.starts_with("vantrel-cli: ")) << missing.err;

    for (const auto& words :
         std::vector<std::vector<std::string>>{{}, {"a.sec", "b.sec"}, {"--colour", "a.sec"}}) {
        EXPECT_EQ(Show(words, ShowStyle::PlainText).status, 64);
    }
    // After "--" a name may start with '-'.
    EXPECT_EQ(Show({"--", "-x.sec"}, ShowStyle::PlainText).status, 2);
}

// The thumbnail read back by the converter's PNG reader.
convert::RgbaImage Thumbnail(const std::string& section, const std::string& png, int size) {
    std::ostringstream err;
    EXPECT_EQ(
        RunThumbnailCommand(std::vector<std::string>{section, png, std::to_string(size)}, err), 0)
        << err.str();
    return convert::ReadPictureFile(&convert::LinkedPictureDecoders, png);
}

std::uint32_t PixelAt(const convert::RgbaImage& image, int x, int y) {
    const std::uint8_t* p =
        &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                    4];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

TEST(ThumbnailCommand, DrawsBothFramesAsTheWindowDoesAtFullSize) {
    TempFolder folder;
    // An 8 x 3 logo, centred with truncating halves: left 1 + 48 - 4 = 45, top 1 + 46 - 1 = 46
    // inside the frame.
    Logo startup = Logo(8, 3, kBlackCode);
    startup.set(1, 0, kLightGreyCode);
    const std::string section = WriteSection(folder, startup, std::nullopt);
    const convert::RgbaImage image = Thumbnail(section, folder / "t.png", 192);
    ASSERT_EQ(image.width, 98);
    ASSERT_EQ(image.height, 192);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF000000u);     // the start-up frame's corner
    EXPECT_EQ(PixelAt(image, 1, 1), 0xFFFFFFFFu);     // its white area
    EXPECT_EQ(PixelAt(image, 45, 46), 0xFF000000u);   // the logo's first pixel
    EXPECT_EQ(PixelAt(image, 46, 46), 0xFFC0C0C0u);   // its light grey
    EXPECT_EQ(PixelAt(image, 52, 48), 0xFF000000u);   // its last pixel
    EXPECT_EQ(PixelAt(image, 44, 46), 0xFFFFFFFFu);   // left of the logo
    EXPECT_EQ(PixelAt(image, 53, 48), 0xFFFFFFFFu);   // right of it
    EXPECT_EQ(PixelAt(image, 45, 49), 0xFFFFFFFFu);   // below it
    EXPECT_EQ(PixelAt(image, 50, 96) >> 24, 0u);      // the clear gap
    EXPECT_EQ(PixelAt(image, 0, 98), 0xFF000000u);    // the shut-down frame's corner
    EXPECT_EQ(PixelAt(image, 49, 145), 0xFFFFFFFFu);  // its invalid block: an empty area
}

TEST(ThumbnailCommand, ScalesToTheAskedHeightAveragingWhatEachPixelCovers) {
    TempFolder folder;
    const std::string section =
        WriteSection(folder, Logo(96, 92, kBlackCode), Logo(96, 92, kWhiteCode));
    for (const auto& [size, width] : {std::pair{128, 65}, {256, 131}, {1, 1}}) {
        const convert::RgbaImage image = Thumbnail(section, folder / "t.png", size);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, size);
    }
    const convert::RgbaImage small = Thumbnail(section, folder / "t.png", 96);
    EXPECT_EQ(PixelAt(small, 24, 23), 0xFF000000u);  // inside the black logo
    EXPECT_EQ(PixelAt(small, 24, 72), 0xFFFFFFFFu);  // inside the white one
    // Half the shut-down frame's top edge and half its white logo make grey; the gap above
    // stays clear.
    EXPECT_EQ(PixelAt(small, 24, 49), 0xFF808080u);
    EXPECT_EQ(PixelAt(small, 24, 48) >> 24, 0u);
}

TEST(ThumbnailCommand, WrongWordsAndUnusableSectionsWriteNothing) {
    TempFolder folder;
    const std::string good = WriteSection(folder, SmallLogo(), SmallLogo());
    const std::string png = folder / "t.png";
    const std::vector<std::vector<std::string>> usage = {
        {good, png},         {good, png, "0"},  {good, png, "2049"},
        {good, png, "12px"}, {good, png, "-5"}, {"-q", good, png, "128"},
    };
    for (const auto& words : usage) {
        std::ostringstream err;
        EXPECT_EQ(RunThumbnailCommand(words, err), 64) << words.back();
    }
    const std::string bothInvalid = WriteSection(folder, std::nullopt, std::nullopt);
    // Two valid headers of no pixels: what a file of zeros holds.
    const std::string zeros = folder.write("zeros.sec", testing::Bytes(64, 0));
    for (const std::string& section : {bothInvalid, zeros, folder / "missing.sec"}) {
        std::ostringstream err;
        EXPECT_EQ(RunThumbnailCommand(std::vector<std::string>{section, png, "128"}, err), 2);
        EXPECT_TRUE(err.str().starts_with("vantrel-cli: ")) << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace vantrel::cli
