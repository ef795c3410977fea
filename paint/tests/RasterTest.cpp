// SPDX-License-Identifier: MIT
// The drawing functions under the editor's tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "logo/LogoSection.h"
#include "paint/Raster.h"
#include "paint/Rect.h"
#include "paint/tests/PaintTestUtil.h"

namespace vantrel {
namespace {

using testing::LogoRows;
using testing::Rows;

// Every line, in every direction, is an unbroken chain of pixels from one end to the other,
// one pixel per step along its longer axis.
TEST(DrawLine, IsConnectedAndHasOnePixelPerStepInEveryDirection) {
    // The line always ends at the centre of a 13 × 13 grid, and the other end visits every pixel.
    const Point centre{6, 6};
    for (int x = 0; x <= 12; ++x) {
        for (int y = 0; y <= 12; ++y) {
            const Point end{x, y};
            // Drawing a to b and b to a must give the same count and the same end pixels.
            for (auto [a, b] : {std::pair{centre, end}, std::pair{end, centre}}) {
                // A new Logo starts white, so only the line's own pixels count as black below.
                Logo image(13, 13);
                DrawLine(image, a, b, kBlackCode);
                const long black =
                    std::count(image.codes().begin(), image.codes().end(), kBlackCode);
                // One pixel per step along the longer axis, plus the start. For an end at (12, 9):
                // max(6, 3) + 1 = 7.
                EXPECT_EQ(black, std::max(std::abs(x - 6), std::abs(y - 6)) + 1)
                    << "to " << x << "," << y;
                EXPECT_EQ(image.at(a), kBlackCode);
                EXPECT_EQ(image.at(b), kBlackCode);
                // Each column (or row, for steep lines) between the ends holds one pixel.
                const bool steep = std::abs(y - 6) > std::abs(x - 6);
                // Every column (or row) from the centre's 6 to the end's coordinate, both
                // included, must hold exactly one line pixel.
                for (int i = std::min(steep ? y : x, 6); i <= std::max(steep ? y : x, 6); ++i) {
                    int inLine = 0;
                    for (int j = 0; j < 13; ++j) {
                        // Adding the bool counts one for each black pixel across the column or
                        // row.
                        inLine += image.at(steep ? Point{j, i} : Point{i, j}) == kBlackCode;
                    }
                    EXPECT_EQ(inLine, 1) << "to " << x << "," << y << " at " << i;
                }
            }
        }
    }
}

TEST(DrawLine, EndsFarOutsideAreClippedWithoutRunningAway) {
    Logo image(8, 4);
    // Only the eight pixels of row 0 lie inside, and drawing must finish without walking out to
    // the far end.
    DrawLine(image, {0, 0}, {2'000'000'000, 0}, kBlackCode);
    EXPECT_EQ(Rows(image), Rows({"00000000", "33333333", "33333333", "33333333"}));
    // Both ends are far off on opposite diagonal corners. Only (0, 0) through (3, 3) lie inside,
    // and they turn dark grey over the earlier black.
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
    // The start grids are written as digit rows: 0 marks black barrier pixels and 3 marks white.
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
        // LogoRows builds the image from the digit rows given.
        Logo image = LogoRows(c.start);
        // True means the fill changed at least one pixel, which holds for every case in the table.
        EXPECT_TRUE(FloodFill(image, c.seed, kDarkGreyCode)) << c.name;
        EXPECT_EQ(Rows(image), Rows(c.expected)) << c.name;
    }
}

TEST(FloodFill, ChangesNothingOnItsOwnColourOrOutside) {
    const Logo start = LogoRows({"0033", "0033"});
    // The first seed already has the fill colour. The other three are one step past the left,
    // right and bottom edges.
    for (Point seed : {Point{0, 0}, Point{-1, 0}, Point{4, 1}, Point{0, 2}}) {
        Logo image = start;
        // A false result must come with an unchanged image, which the next check compares.
        EXPECT_FALSE(FloodFill(image, seed, kBlackCode));
        EXPECT_EQ(image, start);
    }
}

TEST(FloodFill, FillsTheLargestLogoInOneGo) {
    Logo image(96, 92);
    // The seed lies well inside, and one call must turn all 8,832 pixels of the largest logo
    // black.
    EXPECT_TRUE(FloodFill(image, {50, 50}, kBlackCode));
    EXPECT_EQ(image, Logo(96, 92, kBlackCode));
}

TEST(WholeLogo, ActionsMovePixelsAsExpected) {
    const std::initializer_list<std::string_view> start = {"01233333", "33333330", "33333333",
                                                           "33332333"};
    struct Case {
        const char* name;
        std::function<void(Logo&)> action;
        std::initializer_list<std::string_view> expected;
    };
    const Case cases[] = {
        {"invert", Invert, {"32100000", "00000003", "00000000", "00001000"}},
        {"flip horizontal", FlipHorizontal, {"33333210", "03333333", "33333333", "33323333"}},
        {"flip vertical", FlipVertical, {"33332333", "33333333", "33333330", "01233333"}},
        {"right, wrapping",
         [](Logo& i) { Shift(i, 1, 0, true); },
         {"30123333", "03333333", "33333333", "33333233"}},
        {"right",
         [](Logo& i) { Shift(i, 1, 0, false); },
         {"30123333", "33333333", "33333333", "33333233"}},
        {"left",
         [](Logo& i) { Shift(i, -1, 0, false); },
         {"12333333", "33333303", "33333333", "33323333"}},
        {"left, wrapping",
         [](Logo& i) { Shift(i, -1, 0, true); },
         {"12333330", "33333303", "33333333", "33323333"}},
        {"up, wrapping",
         [](Logo& i) { Shift(i, 0, -1, true); },
         {"33333330", "33333333", "33332333", "01233333"}},
        {"up",
         [](Logo& i) { Shift(i, 0, -1, false); },
         {"33333330", "33333333", "33332333", "33333333"}},
        {"down, wrapping",
         [](Logo& i) { Shift(i, 0, 1, true); },
         {"33332333", "01233333", "33333330", "33333333"}},
        {"down",
         [](Logo& i) { Shift(i, 0, 1, false); },
         {"33333333", "01233333", "33333330", "33333333"}},
        {"a whole turn, wrapping", [](Logo& i) { Shift(i, 8, -4, true); }, start},
        {"huge, wrapping",
         [](Logo& i) { Shift(i, 2'000'000'001, 0, true); },  // 1 mod 8
         {"30123333", "03333333", "33333333", "33333233"}},
        {"huge",
         [](Logo& i) { Shift(i, -2'000'000'000, 0, false); },
         {"33333333", "33333333", "33333333", "33333333"}},
    };
    for (const Case& c : cases) {
        Logo image = LogoRows(start);
        // Each case acts on its own fresh copy of the start grid.
        c.action(image);
        EXPECT_EQ(Rows(image), Rows(c.expected)) << c.name;
    }
}

TEST(WholeLogo, ResizedKeepsTheTopLeftAndAddsWhite) {
    const Logo image = LogoRows({"0120", "1201"});
    // Growing to 6 × 3 pads with white on the right and bottom. Shrinking to 2 × 1 keeps the
    // top-left "01".
    EXPECT_EQ(Rows(Resized(image, 6, 3)), Rows({"012033", "120133", "333333"}));
    EXPECT_EQ(Rows(Resized(image, 2, 1)), Rows({"01"}));
}

}  // namespace
}  // namespace vantrel
