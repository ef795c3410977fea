// The grid of grey codes, its conversions, and the drawing functions under the tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "logo/LogoSection.h"
#include "paint/LogoImage.h"
#include "paint/Raster.h"
#include "paint/tests/PaintTestUtil.h"

namespace vantrel {
namespace {

using testing::Logo;
using testing::Rows;

// Each case constructs an image at a requested size and checks the size it keeps. Width and height
// are capped separately: 200 × 300 gives 96 × 92, and 96 × 93 shows that 92 is the exact height
// cap. Zero or a negative value on either axis empties both, so 5 × 0 gives 0 × 0 and not 5 × 0.
TEST(LogoImage, SizesFromOutsideAreClampedToTheLargestLogo) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {8, 4, 8, 4}, {200, 300, 96, 92}, {-1, 5, 0, 0},
        {5, 0, 0, 0}, {96, 93, 96, 92},   {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // The fill code has no effect on the size, so one colour serves every case.
        const LogoImage image(c.width, c.height, kDarkGreyCode);
        EXPECT_EQ(image.width(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(image.height(), c.expectedHeight) << c.width << " x " << c.height;
        // The storage must hold exactly the clamped number of codes, not the requested width times
        // height.
        EXPECT_EQ(image.codes().size(),
                  static_cast<std::size_t>(c.expectedWidth * c.expectedHeight));
    }
}

TEST(LogoImage, CodesAreTakenRowByRowAndMissingOnesAreWhite) {
    const std::vector<GreyCode> codes = {0, 1, 2, 7, 1};  // 7 keeps its low bits: 3
    // A 3 × 2 image needs six codes but gets five: row 0 reads 0, 1, 2; row 1 reads 7 (kept as 3),
    // 1, and then white for the missing sixth, giving "313".
    const LogoImage image(3, 2, codes);
    // Rows turns an image into digit strings, one per row, so a failure prints both grids.
    EXPECT_EQ(Rows(image), Rows({"012", "313"}));

    // A clamped width still reads each row at the width given.
    std::vector<GreyCode> wide(100 * 2, kWhiteCode);
    // Index 100 is only the start of row 1 if rows are read at the requested stride of 100. With a
    // stride of the clamped 96, it would land at column 4 of row 1 and the check at (0, 1) would
    // fail.
    wide[100] = kBlackCode;  // first pixel of the second row
    const LogoImage clamped(100, 2, wide);
    EXPECT_EQ(clamped.width(), 96);
    EXPECT_EQ(clamped.at(0, 1), kBlackCode);
    EXPECT_EQ(clamped.at(0, 0), kWhiteCode);
}

TEST(LogoImage, OutsideReadsWhiteAndIgnoresWrites) {
    // Every pixel is black, so any read that yields white must come from outside the grid.
    LogoImage image(4, 2, kBlackCode);
    // One point past each of the four edges: left, right, bottom and top.
    for (Point p : {Point{-1, 0}, Point{4, 0}, Point{0, 2}, Point{0, -1}}) {
        EXPECT_EQ(image.at(p), kWhiteCode);
        image.set(p, kDarkGreyCode);
    }
    // Whole-image equality proves that no write at an outside point reached any pixel inside.
    EXPECT_EQ(image, LogoImage(4, 2, kBlackCode));
}

TEST(LogoImage, PictureRoundTripUsesThePaletteAndTheEncodersMapping) {
    const LogoImage image = Logo({"0123", "3210"});
    // The grid is expected to become a bitmap whose pixels are the palette colours indexed by each
    // code.
    const Picture picture = image.toPicture();
    ASSERT_TRUE(picture.isBitmap());
    EXPECT_EQ(picture.pixel(1, 0), GreyPalette[1]);
    EXPECT_EQ(picture.pixel(3, 0), GreyPalette[3]);
    // Converting back must give an equal image, so each palette colour has to map to the code it
    // came from.
    EXPECT_EQ(LogoImage::fromPicture(picture), image);

    // A larger picture gives its top-left 96 × 92, as the slot's frame shows it.
    Picture large = Picture::bitmap(120, 100, kWhite);
    // (95, 91) is the last pixel inside a 96 × 92 crop and (96, 0) is the first column outside it.
    // A correct crop therefore keeps exactly one black pixel, which the count below checks.
    large.setPixel(95, 91, kBlack);
    large.setPixel(96, 0, kBlack);
    const LogoImage cropped = LogoImage::fromPicture(large);
    EXPECT_EQ(cropped.width(), 96);
    EXPECT_EQ(cropped.height(), 92);
    EXPECT_EQ(cropped.at(95, 91), kBlackCode);
    EXPECT_EQ(std::count(cropped.codes().begin(), cropped.codes().end(), kBlackCode), 1);

    // A default Picture and a foreign icon both yield an empty image rather than a blank white
    // grid.
    EXPECT_TRUE(LogoImage::fromPicture(Picture()).isEmpty());
    EXPECT_TRUE(LogoImage::fromPicture(Picture::foreign(GraphicKind::Icon, 32, 32)).isEmpty());
}

TEST(NearestGrey, PicksTheClosestPaletteColour) {
    struct Case {
        Color color;
        GreyCode expected;
    };
    // Neighbouring cases sit on either side of a boundary between two codes, for example 0xA0A0A0
    // and 0xA1A1A1. At 0x404040 the distance ties and the darker code wins.
    const Case cases[] = {
        {0x000000, 0},
        {0x404040, 0},  // halfway between black and dark grey: the darker
        {0x414141, 1},
        {0x808080, 1},
        {0xA0A0A0, 1},
        {0xA1A1A1, 2},
        {0xC0C0C0, 2},
        {0xDFDFDF, 2},
        {0xE0E0E0, 3},
        {0xFFFFFF, 3},
        {0x0000FF, 1},  // pure red is nearest to dark
                        // grey
        {0xFF0000, 1},  // and so is pure blue
        {0x00FFFF, 2},  // yellow
    };
    for (const Case& c : cases) {
        // std::hex makes a failure message show the colour in hexadecimal, as it is written in the
        // table.
        EXPECT_EQ(NearestGrey(c.color), c.expected) << std::hex << c.color;
    }
}

// Every line, in every direction, is an unbroken chain of pixels from one end to the other,
// one pixel per step along its longer axis.
TEST(DrawLine, IsConnectedAndHasOnePixelPerStepInEveryDirection) {
    const Point centre{6, 6};
    // Every end point of a 13 × 13 grid is tried against the fixed centre, so each octant and both
    // axes are covered.
    for (int x = 0; x <= 12; ++x) {
        for (int y = 0; y <= 12; ++y) {
            const Point end{x, y};
            // Each pair is drawn in both directions, so the result must not depend on which end
            // comes first.
            for (auto [a, b] : {std::pair{centre, end}, std::pair{end, centre}}) {
                // A new image starts white, as the untouched rows in the next test show, so the
                // only black pixels are those the line draws.
                LogoImage image(13, 13);
                DrawLine(image, a, b, kBlackCode);
                const long black =
                    std::count(image.codes().begin(), image.codes().end(), kBlackCode);
                // The pixel count is the larger axis distance plus one. For an end at (0, 2):
                // max(6, 4) + 1 = 7.
                EXPECT_EQ(black, std::max(std::abs(x - 6), std::abs(y - 6)) + 1)
                    << "to " << x << "," << y;
                EXPECT_EQ(image.at(a), kBlackCode);
                EXPECT_EQ(image.at(b), kBlackCode);
                // Each column (or row, for steep lines) between the ends holds one pixel.
                const bool steep = std::abs(y - 6) > std::abs(x - 6);
                // The range runs from the nearer to the farther of the end's coordinate and the
                // centre's 6 on the chosen axis, both ends included.
                for (int i = std::min(steep ? y : x, 6); i <= std::max(steep ? y : x, 6); ++i) {
                    int inLine = 0;
                    for (int j = 0; j < 13; ++j) {
                        // The comparison gives 0 or 1, so inLine counts the black pixels across
                        // that column or row.
                        inLine += image.at(steep ? Point{j, i} : Point{i, j}) == kBlackCode;
                    }
                    EXPECT_EQ(inLine, 1) << "to " << x << "," << y << " at " << i;
                }
            }
        }
    }
}

TEST(DrawLine, EndsFarOutsideAreClippedWithoutRunningAway) {
    LogoImage image(8, 4);
    // An end two billion pixels away gives only row 0 in black. Stepping to the far end, or
    // overflowing its arithmetic, would hang the test or corrupt pixels.
    DrawLine(image, {0, 0}, {2'000'000'000, 0}, kBlackCode);
    EXPECT_EQ(Rows(image), Rows({"00000000", "33333333", "33333333", "33333333"}));
    // Both ends lie far outside on opposite corners, yet the diagonal from (0, 0) to (3, 3) is
    // drawn. Its dark grey replaces the black at (0, 0).
    DrawLine(image, {-2'000'000'000, -2'000'000'000}, {2'000'000'000, 2'000'000'000},
             kDarkGreyCode);
    EXPECT_EQ(Rows(image), Rows({"10000000", "31333333", "33133333", "33313333"}));
}

TEST(FloodFill, FillsTheFourConnectedRegionUpToTheEdges) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> start;
        Point seed;
        std::initializer_list<std::string_view> expected;
    };
    // Pixels of the seed's colour join the region only by a shared edge, never only by a shared
    // corner.
    const Case cases[] = {
        {"enclosed in the top-left corner",
         {"33303333", "33303333", "00003333", "33333333"},
         {0, 0},
         {"11103333", "11103333", "00003333", "33333333"}},
        {"from the bottom-right corner round the barrier",
         {"33303333", "33303333", "00003333", "33333333"},
         {7, 3},
         {"33301111", "33301111", "00001111", "11111111"}},
        {"the barrier itself, along the top and left edges",
         {"33303333", "33303333", "00003333", "33333333"},
         {3, 0},
         {"33313333", "33313333", "11113333", "33333333"}},
        {"no leak through a diagonal gap",
         {"33033333", "30333333", "03333333", "33333333"},
         {0, 0},
         {"11033333", "10333333", "03333333", "33333333"}},
        {"the whole logo",
         {"33333333", "33333333", "33333333", "33333333"},
         {4, 2},
         {"11111111", "11111111", "11111111", "11111111"}},
    };
    for (const Case& c : cases) {
        LogoImage image = Logo(c.start);
        // The fill returns true here because every case changes at least one pixel.
        EXPECT_TRUE(FloodFill(image, c.seed, kDarkGreyCode)) << c.name;
        EXPECT_EQ(Rows(image), Rows(c.expected)) << c.name;
    }
}

TEST(FloodFill, ChangesNothingOnItsOwnColourOrOutside) {
    const LogoImage start = Logo({"0033", "0033"});
    // (0, 0) is already black, so filling it with black changes nothing. The other three seeds lie
    // outside the 4 × 2 image.
    for (Point seed : {Point{0, 0}, Point{-1, 0}, Point{4, 1}, Point{0, 2}}) {
        LogoImage image = start;
        // False reports that nothing changed, whether the seed matched the fill colour or lay
        // outside.
        EXPECT_FALSE(FloodFill(image, seed, kBlackCode));
        EXPECT_EQ(image, start);
    }
}

TEST(FloodFill, FillsTheLargestLogoInOneGo) {
    LogoImage image(96, 92);
    // A single call must reach all 96 × 92 = 8,832 pixels of the largest size, starting from an
    // inner seed.
    EXPECT_TRUE(FloodFill(image, {50, 50}, kBlackCode));
    EXPECT_EQ(image, LogoImage(96, 92, kBlackCode));
}

TEST(WholeLogo, ActionsMovePixelsAsExpected) {
    // Row 1 ends in 0 and row 3 holds a 2, so wrapped pixels and pixels lost at an edge both show
    // in the results.
    const std::initializer_list<std::string_view> start = {"01233333", "33333330", "33333333",
                                                           "33332333"};
    struct Case {
        const char* name;
        std::function<void(LogoImage&)> action;
        std::initializer_list<std::string_view> expected;
    };
    // Invert maps code c to 3 − c, so 0 and 3 swap and 1 and 2 swap.
    const Case cases[] = {
        {"invert", Invert, {"32100000", "00000003", "00000000", "00001000"}},
        {"flip horizontal", FlipHorizontal, {"33333210", "03333333", "33333333", "33323333"}},
        {"flip vertical", FlipVertical, {"33332333", "33333333", "33333330", "01233333"}},
        {"right, wrapping",
         [](LogoImage& i) { Shift(i, 1, 0, true); },
         {"30123333", "03333333", "33333333", "33333233"}},
        {"right",
         [](LogoImage& i) { Shift(i, 1, 0, false); },
         {"30123333", "33333333", "33333333", "33333233"}},
        {"left",
         [](LogoImage& i) { Shift(i, -1, 0, false); },
         {"12333333", "33333303", "33333333", "33323333"}},
        {"left, wrapping",
         [](LogoImage& i) { Shift(i, -1, 0, true); },
         {"12333330", "33333303", "33333333", "33323333"}},
        {"up, wrapping",
         [](LogoImage& i) { Shift(i, 0, -1, true); },
         {"33333330", "33333333", "33332333", "01233333"}},
        {"up",
         [](LogoImage& i) { Shift(i, 0, -1, false); },
         {"33333330", "33333333", "33332333", "33333333"}},
        {"down, wrapping",
         [](LogoImage& i) { Shift(i, 0, 1, true); },
         {"33332333", "01233333", "33333330", "33333333"}},
        {"down",
         [](LogoImage& i) { Shift(i, 0, 1, false); },
         {"33333333", "01233333", "33333330", "33333333"}},
        {"a whole turn, wrapping", [](LogoImage& i) { Shift(i, 8, -4, true); }, start},
        {"huge, wrapping",
         [](LogoImage& i) { Shift(i, 2'000'000'001, 0, true); },  // 1 mod 8
         {"30123333", "03333333", "33333333", "33333233"}},
        {"huge",
         [](LogoImage& i) { Shift(i, -2'000'000'000, 0, false); },
         {"33333333", "33333333", "33333333", "33333333"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the start grid, so no action sees another's
        // result.
        LogoImage image = Logo(start);
        c.action(image);
        EXPECT_EQ(Rows(image), Rows(c.expected)) << c.name;
    }
}

TEST(WholeLogo, ResizedKeepsTheTopLeftAndAddsWhite) {
    const LogoImage image = Logo({"0120", "1201"});
    // Growing keeps the old pixels at the top left and fills new columns and rows with white.
    // Shrinking keeps only the top-left part.
    EXPECT_EQ(Rows(Resized(image, 6, 3)), Rows({"012033", "120133", "333333"}));
    EXPECT_EQ(Rows(Resized(image, 2, 1)), Rows({"01"}));
}

}  // namespace
}  // namespace vantrel
