// SPDX-License-Identifier: MIT
// The BMP writer: the depth it picks, the exact layout of a logo file, and round trips through
// our reader and through an independent one.
#include <QImage>

#include "files/BmpCodec.h"
#include "logo/LogoSection.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/PictureTestUtil.h"

namespace vantrel {
namespace {

using testing::Bytes;
using testing::SamePixels;

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
           static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16At(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

Picture ReadWithQt(const Bytes& file) {
    QImage image;
    if (!image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP")) {
        return Picture();
    }
    Picture seen = Picture::bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            seen.setPixel(x, y,
                          static_cast<Color>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
        }
    }
    return seen;
}

// A logo as the decoder draws it: only the four greys.
Picture LogoPicture(int width, int height) {
    return testing::PatternPicture(width, height, {GreyPalette.begin(), GreyPalette.end()});
}

// A picture that uses each of `count` colours at least once.
Picture EveryColor(int width, int height, int count) {
    const std::vector<Color> colors = testing::SomeColors(count);
    Picture picture = Picture::bitmap(width, height);
    for (int i = 0; i < width * height; ++i) {
        picture.setPixel(i % width, i / width, colors[static_cast<std::size_t>(i % count)]);
    }
    return picture;
}

TEST(EncodeBmp, PicksTheSmallestDepthThatKeepsEveryColour) {
    struct Case {
        const char* name;
        Picture picture;
        unsigned bitCount;
    };
    const Case cases[] = {
        {"logo 96 x 92", LogoPicture(96, 92), 4},
        {"logo 52 x 30", LogoPicture(52, 30), 4},
        {"one pixel", Picture::bitmap(1, 1, 0x808080), 4},
        {"odd width 7", LogoPicture(7, 3), 4},
        {"16 colours", EveryColor(9, 5, 16), 4},
        {"17 colours", EveryColor(9, 5, 17), 8},
        {"256 colours", EveryColor(33, 17, 256), 8},
        {"257 colours", EveryColor(33, 17, 257), 24},
        {"24 bits, odd width 5", EveryColor(5, 61, 300), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = EncodeBmp(c.picture);
        EXPECT_EQ(U16At(file, 28), c.bitCount);
        EXPECT_EQ(U32At(file, 2), file.size());
        EXPECT_TRUE(SamePixels(DecodeBmp(file), c.picture));
        EXPECT_TRUE(SamePixels(ReadWithQt(file), c.picture));
    }
}

TEST(EncodeBmp, LogoFileLayout) {
    // 5 × 2 so that rows need padding: top row black, 0x808080, 0xC0C0C0, white, black;
    // bottom row all 0xC0C0C0.
    Picture logo = Picture::bitmap(5, 2, 0xC0C0C0);
    const Color top[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000};
    for (int x = 0; x < 5; ++x) {
        logo.setPixel(x, 0, top[x]);
    }
    const Bytes file = EncodeBmp(logo);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32At(file, 10), 14u + 40u + 16u * 4u);  // pixels behind a full 16-entry palette
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 18), 5u);
    EXPECT_EQ(U32At(file, 22), 2u);  // positive: bottom row first
    EXPECT_EQ(U16At(file, 26), 1u);
    EXPECT_EQ(U32At(file, 30), 0u);  // uncompressed
    const Bytes palette(file.begin() + 54, file.begin() + 54 + 16);
    EXPECT_EQ(palette, (Bytes{0x00, 0x00, 0x00, 0, 0x80, 0x80, 0x80, 0, 0xC0, 0xC0, 0xC0, 0, 0xFF,
                              0xFF, 0xFF, 0}));
    // Each row is 3 bytes of pixels padded to 4; the grey codes are the palette indexes.
    const Bytes rows(file.begin() + 118, file.end());
    EXPECT_EQ(rows, (Bytes{0x22, 0x22, 0x20, 0x00, 0x01, 0x23, 0x00, 0x00}));
}

TEST(EncodeBmp, EmptyPicturesGiveAValidFileOfNoPixels) {
    for (const Picture& picture :
         {Picture::bitmap(0, 0), Picture::bitmap(0, 40), Picture::bitmap(40, 0), Picture()}) {
        const Bytes file = EncodeBmp(picture);
        const Picture back = DecodeBmp(file);
        EXPECT_TRUE(back.isBitmap());
        EXPECT_EQ(back.width(), picture.isBitmap() ? picture.width() : 0);
        EXPECT_EQ(back.height(), picture.isBitmap() ? picture.height() : 0);
    }
}

}  // namespace
}  // namespace vantrel
