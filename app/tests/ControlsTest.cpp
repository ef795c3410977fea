// SPDX-License-Identifier: MIT
// The picture control and the colour conversion between the core's pictures and the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "app/WindowControls.h"
#include "app/tests/WindowTestSupport.h"

namespace vantrel::app {
namespace {

// A Color keeps red in the low byte and blue in the high one: 0x000000FF is pure red, and
// 0x00332211 gives red 0x11, green 0x22, blue 0x33. Each case paints one pixel at x = 1 of a white
// 2 × 1 bitmap. It checks that ToImage and ColorFromBgr agree on it and that the white pixel at x
// = 0 is untouched.
TEST(ToImage, KeepsEachChannelInItsPlace) {
    struct Case {
        Color bgr;
        QRgb rgb;
    };
    const std::vector<Case> cases = {
        {0x000000FF, qRgb(0xFF, 0, 0)},       {0x0000FF00, qRgb(0, 0xFF, 0)},
        {0x00FF0000, qRgb(0, 0, 0xFF)},       {0x00332211, qRgb(0x11, 0x22, 0x33)},
        {0x00C08000, qRgb(0x00, 0x80, 0xC0)}, {0x00808080, qRgb(0x80, 0x80, 0x80)},
    };
    for (const Case& c : cases) {
        Picture picture = Picture::bitmap(2, 1, kWhite);
        picture.setPixel(1, 0, c.bgr);
        const QImage image = ToImage(picture);
        ASSERT_EQ(image.size(), QSize(2, 1));
        EXPECT_EQ(image.pixel(1, 0), c.rgb) << std::hex << c.bgr;
        EXPECT_EQ(image.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(ColorFromBgr(c.bgr).rgb(), c.rgb);
    }
}

// An empty picture, a foreign icon with no pixels and a bitmap of width 0 all give a null QImage
// rather than an empty one.
TEST(ToImage, PicturesWithoutPixelsGiveNoImage) {
    EXPECT_TRUE(ToImage(Picture()).isNull());
    EXPECT_TRUE(ToImage(Picture::foreign(GraphicKind::Icon, 32, 32)).isNull());
    EXPECT_TRUE(ToImage(Picture::bitmap(0, 40)).isNull());
}

// What a picture control shows over a green ground, as a grab of the ground.
QImage Shown(const PictureControl& control) {
    // The ground is filled green, so any point the control leaves undrawn reads as green.
    // Converting to RGB32 drops alpha, so pixels compare equal to plain qRgb values.
    testing::EnsureApplication();
    QWidget ground;
    ground.resize(20, 20);
    QPalette palette = ground.palette();
    palette.setColor(QPalette::Window, Qt::green);
    ground.setPalette(palette);
    ground.setAutoFillBackground(true);
    // The control is a child of the ground, so grabbing the ground includes whatever the control
    // paints.
    ImageControl image(&ground);
    image.setControl(control);
    return ground.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ImageControl, ShowsThePictureUnscaledAndClippedToTheControl) {
    Picture picture = Picture::bitmap(6, 4, 0x00000000);
    picture.setPixel(0, 0, 0x000000FF);  // red at the picture's top-left corner
    const QRgb green = qRgb(0, 0xFF, 0);
    const QRgb red = qRgb(0xFF, 0, 0);
    const QRgb black = qRgb(0, 0, 0);

    struct Case {
        const char* what;
        PictureControl control;
        std::vector<std::pair<QPoint, QRgb>> probes;
    };
    // The 6 × 4 black picture has red at (0,0). Placed at (3,2), it covers x 3–8 and y 2–5, so
    // (8,5) is black and (9,5) green. A 2 × 1 control clips it to (3,2)–(4,2), leaving (5,2) and
    // (3,3) green. A 10 × 10 control still draws the picture unscaled, so (9,5) beyond its last
    // column stays green.
    const std::vector<Case> cases = {
        {"whole picture at the control's place",
         {3, 2, 6, 4, picture},
         {{{3, 2}, red}, {{4, 2}, black}, {{8, 5}, black}, {{9, 5}, green}, {{2, 2}, green}}},
        {"control smaller than its picture",
         {3, 2, 2, 1, picture},
         {{{3, 2}, red}, {{4, 2}, black}, {{5, 2}, green}, {{3, 3}, green}}},
        {"control larger than its picture",
         {3, 2, 10, 10, picture},
         {{{8, 5}, black}, {{9, 5}, green}, {{3, 6}, green}}},
        {"width 0 shows nothing", {3, 2, 0, 4, picture}, {{{3, 2}, green}, {{4, 3}, green}}},
        {"an icon shows nothing",
         {3, 2, 6, 4, Picture::foreign(GraphicKind::Icon, 6, 4)},
         {{{3, 2}, green}}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failing probe with its case's description.
        SCOPED_TRACE(c.what);
        const QImage shown = Shown(c.control);
        for (const auto& [point, colour] : c.probes) {
            EXPECT_EQ(shown.pixel(point), colour) << point.x() << ", " << point.y();
        }
    }
}

}  // namespace
}  // namespace vantrel::app
