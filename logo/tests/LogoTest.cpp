// SPDX-License-Identifier: MIT
// The grid of grey codes and its conversions to and from pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"
#include "logo/Logo.h"
#include "logo/LogoBlock.h"
#include "tests/support/LogoRows.h"

namespace vantrel {
namespace {

using testing::LogoRows;
using testing::Rows;

TEST(Logo, SizesFromOutsideAreClampedToTheLargestLogo) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        // A logo may be empty one way only: a block header of width 0 keeps its height.
        {8, 4, 8, 4}, {200, 300, 96, 92}, {-1, 5, 0, 5},
        {5, 0, 5, 0}, {96, 93, 96, 92},   {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const Logo image(c.width, c.height, kDarkGreyCode);
        EXPECT_EQ(image.width(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(image.height(), c.expectedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(image.codes().size(),
                  static_cast<std::size_t>(c.expectedWidth * c.expectedHeight));
    }
}

TEST(Logo, CodesAreTakenRowByRowAndMissingOnesAreWhite) {
    const std::vector<GreyCode> codes = {0, 1, 2, 7, 1};  // 7 keeps its low bits: 3
    const Logo image(3, 2, codes);
    EXPECT_EQ(Rows(image), Rows({"012", "313"}));

    // A clamped width still reads each row at the width given.
    std::vector<GreyCode> wide(100 * 2, kWhiteCode);
    wide[100] = kBlackCode;  // first pixel of the second row
    const Logo clamped(100, 2, wide);
    EXPECT_EQ(clamped.width(), 96);
    EXPECT_EQ(clamped.at(0, 1), kBlackCode);
    EXPECT_EQ(clamped.at(0, 0), kWhiteCode);
}

TEST(Logo, OutsideReadsWhiteAndIgnoresWrites) {
    Logo image(4, 2, kBlackCode);
    for (Point p : {Point{-1, 0}, Point{4, 0}, Point{0, 2}, Point{0, -1}}) {
        EXPECT_EQ(image.at(p), kWhiteCode);
        image.set(p, kDarkGreyCode);
    }
    EXPECT_EQ(image, Logo(4, 2, kBlackCode));
}

TEST(Logo, PictureRoundTripUsesThePaletteAndTheEncodersMapping) {
    const Logo image = LogoRows({"0123", "3210"});
    const Picture picture = PictureFromLogo(image);
    ASSERT_TRUE(picture.isBitmap());
    EXPECT_EQ(picture.pixel(1, 0), GreyPalette[1]);
    EXPECT_EQ(picture.pixel(3, 0), GreyPalette[3]);
    EXPECT_EQ(LogoFromPicture(picture, 4, 2), image);

    // No logo is larger than 96 × 92: a larger picture gives its top-left corner.
    Picture large = Picture::bitmap(120, 100, kWhite);
    large.setPixel(95, 91, kBlack);
    large.setPixel(96, 0, kBlack);
    const Logo cropped = LogoFromPicture(large, 200, 200);
    EXPECT_EQ(cropped.width(), 96);
    EXPECT_EQ(cropped.height(), 92);
    EXPECT_EQ(cropped.at(95, 91), kBlackCode);
    EXPECT_EQ(std::count(cropped.codes().begin(), cropped.codes().end(), kBlackCode), 1);

    EXPECT_THROW((void)LogoFromPicture(Picture::foreign(GraphicKind::Icon, 32, 32), 32, 32), Error);
}

TEST(NearestGrey, PicksTheClosestPaletteColour) {
    struct Case {
        Color color;
        GreyCode expected;
    };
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
        EXPECT_EQ(NearestGrey(c.color), c.expected) << std::hex << c.color;
    }
}

}  // namespace
}  // namespace vantrel
