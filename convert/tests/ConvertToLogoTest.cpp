// SPDX-License-Identifier: MIT
// ConvertToLogo and its parts: the logo's size in each fit mode, where a filled picture is cut,
// transparency on white, grey by luminance in linear light, area averaging, each quantiser's
// defining property, tone options and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "PictureEncoders.h"
#include "base/Error.h"
#include "convert/ConvertToLogo.h"
#include "convert/SeenSimilarity.h"
#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"

namespace vantrel::convert {
namespace {

// The converted logo as the window's picture of it, whose colours the cases compare.
Picture Converted(const RgbaImage& image, const ConvertOptions& options = {}) {
    return PictureFromLogo(ConvertToLogo(image, options));
}

using testing::Flat;

// A picture whose pixel (x, y) is shade(x, y) in every channel.
RgbaImage Shaded(int width, int height, const std::function<std::uint8_t(int, int)>& shade) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = shade(x, y);
            image.rgba.insert(image.rgba.end(), {v, v, v, 255});
        }
    }
    return image;
}

ConvertOptions Options(FitMode fit, DitherMethod dither = DitherMethod::None) {
    ConvertOptions options;
    options.fit = fit;
    options.dither = dither;
    return options;
}

std::set<Color> ColoursOf(const Picture& logo) {
    return {logo.pixels().begin(), logo.pixels().end()};
}

struct SizeCase {
    int pictureWidth, pictureHeight;
    FitMode fit;
    int boxWidth, boxHeight;
    LogoSize expected;
};

TEST(LogoSize, FollowsTheFitModeWithWholeBytesARow) {
    const SizeCase cases[] = {
        {200, 100, FitMode::Fit, 96, 92, {96, 48}},
        {100, 200, FitMode::Fit, 96, 92, {48, 92}},  // 46 wide, rounded up to 48
        {1000, 9, FitMode::Fit, 96, 92, {96, 1}},    // never less than a row
        {10, 1000, FitMode::Fit, 96, 92, {4, 92}},   // never less than four columns
        {50, 30, FitMode::Fit, 96, 92, {96, 58}},    // small pictures grow to fit
        {9, 9, FitMode::Fit, 96, 92, {92, 92}},
        {200, 100, FitMode::Fit, 40, 40, {40, 20}},
        {97, 100, FitMode::Fit, 96, 92, {88, 92}},  // 89.2 wide: 89 to the nearer 88
        {200, 100, FitMode::Fill, 96, 92, {96, 92}},
        {200, 100, FitMode::Stretch, 96, 92, {96, 92}},
        {200, 100, FitMode::Stretch, 50, 30, {52, 30}},  // 50: halfway, rounded up
        {200, 100, FitMode::Fill, 1, 1, {4, 1}},
    };
    for (const SizeCase& c : cases) {
        ConvertOptions options = Options(c.fit);
        options.boxWidth = c.boxWidth;
        options.boxHeight = c.boxHeight;
        SCOPED_TRACE(::testing::Message()
                     << c.pictureWidth << "x" << c.pictureHeight << " in " << c.boxWidth << "x"
                     << c.boxHeight << " mode " << static_cast<int>(c.fit));
        EXPECT_EQ(LogoSizeFor(c.pictureWidth, c.pictureHeight, options), c.expected);
        const Picture logo = Converted(Flat(c.pictureWidth, c.pictureHeight, 90, 90, 90), options);
        EXPECT_EQ(logo.width(), c.expected.width);
        EXPECT_EQ(logo.height(), c.expected.height);
    }
}

TEST(LogoSize, RefusesABoxOutsideTheLogoArea) {
    for (const auto& [width, height] : {std::pair{0, 10}, {97, 10}, {10, 0}, {10, 93}}) {
        ConvertOptions options;
        options.boxWidth = width;
        options.boxHeight = height;
        EXPECT_THROW(LogoSizeFor(100, 100, options), Error) << width << "x" << height;
    }
}

// Three equal bands across the long side, black, white, black: filling the logo area with
// them shows only the middle one when the cut is centred, and fitting shows all three.
TEST(ConvertToLogo, FillCutsTheOverflowEquallyFromBothSides) {
    const RgbaImage wide = Shaded(288, 92, [](int x, int) { return x / 96 == 1 ? 255 : 0; });
    const RgbaImage tall = Shaded(96, 276, [](int, int y) { return y / 92 == 1 ? 255 : 0; });
    for (const RgbaImage* picture : {&wide, &tall}) {
        const Picture logo = Converted(*picture, Options(FitMode::Fill));
        EXPECT_EQ(logo.width(), 96);
        EXPECT_EQ(logo.height(), 92);
        EXPECT_EQ(ColoursOf(logo), std::set<Color>{kWhite});
    }
    const Picture fitted = Converted(wide, Options(FitMode::Fit));
    ASSERT_EQ(fitted.width(), 96);
    ASSERT_EQ(fitted.height(), 31);
    EXPECT_EQ(fitted.pixel(0, 15), kBlack);
    EXPECT_EQ(fitted.pixel(48, 15), kWhite);
    EXPECT_EQ(fitted.pixel(95, 15), kBlack);
}

TEST(ConvertToLogo, StretchUsesAllOfThePicture) {
    // Left half black, right half white, at any picture width.
    const RgbaImage picture = Shaded(300, 10, [](int x, int) { return x < 150 ? 0 : 255; });
    const Picture logo = Converted(picture, Options(FitMode::Stretch));
    EXPECT_EQ(logo.pixel(47, 50), kBlack);
    EXPECT_EQ(logo.pixel(48, 50), kWhite);
}

TEST(ConvertToLogo, LaysTransparencyOnWhiteAsViewersDo) {
    // Red, fully transparent: white. Black at half alpha is mid-grey on the eye's scale, as a
    // viewer shows it (0x80), not half the light of white (0.5 in linear light: 0xC0).
    EXPECT_EQ(ColoursOf(Converted(Flat(8, 8, 255, 0, 0, 0), Options(FitMode::Fit))),
              std::set<Color>{kWhite});
    EXPECT_EQ(ColoursOf(Converted(Flat(8, 8, 0, 0, 0, 128), Options(FitMode::Fit))),
              std::set<Color>{0x808080});
}

TEST(ConvertToLogo, AGreyPictureWithAlphaGivesTheLogoOfItsCompositeOnWhite) {
    // Grey rising left to right, alpha rising top to bottom; the reference is the composite a
    // viewer draws, value * alpha + white * (1 - alpha) in the 8-bit encoded values.
    RgbaImage withAlpha{190, 170, {}};
    RgbaImage composite{190, 170, {}};
    for (int y = 0; y < 170; ++y) {
        for (int x = 0; x < 190; ++x) {
            const int grey = x * 255 / 189;
            const int alpha = y * 255 / 169;
            const auto seen =
                static_cast<std::uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
            withAlpha.rgba.insert(withAlpha.rgba.end(), {std::uint8_t(grey), std::uint8_t(grey),
                                                         std::uint8_t(grey), std::uint8_t(alpha)});
            composite.rgba.insert(composite.rgba.end(), {seen, seen, seen, 255});
        }
    }
    for (const DitherMethod method :
         {DitherMethod::None, DitherMethod::FloydSteinberg, DitherMethod::Auto}) {
        const ConvertOptions options = Options(FitMode::Fit, method);
        EXPECT_EQ(Converted(withAlpha, options).pixels(), Converted(composite, options).pixels())
            << DitherMethodName(method);
    }
}

TEST(ConvertToLogo, GreyIsLuminanceInLinearLight) {
    // Rec. 709 luminance of the pure primaries: red 0.213, green 0.715, blue 0.072. Green
    // tells linear light apart from weighting the encoded values (0.587 there: 0x80).
    const struct {
        std::uint8_t r, g, b;
        Color expected;
    } cases[] = {
        {255, 0, 0, 0x808080},     {0, 255, 0, 0xC0C0C0}, {0, 0, 255, 0x000000},
        {255, 255, 255, 0xFFFFFF}, {0, 0, 0, 0x000000},   {128, 128, 128, 0x808080},
        {192, 192, 192, 0xC0C0C0},
    };
    for (const auto& c : cases) {
        const Picture logo = Converted(Flat(12, 12, c.r, c.g, c.b), Options(FitMode::Fit));
        EXPECT_EQ(ColoursOf(logo), std::set<Color>{c.expected})
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(ConvertToLogo, DownscalingAveragesEveryPixel) {
    // A one-pixel checkerboard ten times the logo's size: skipping pixels would give black or
    // white; averaging gives half the light, which is nearest to 0xC0.
    const RgbaImage board = Shaded(960, 920, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
    EXPECT_EQ(ColoursOf(Converted(board, Options(FitMode::Fit))), std::set<Color>{0xC0C0C0});
}

TEST(ConvertToLogo, UpscalingRepeatsPixels) {
    const RgbaImage corners = Shaded(2, 2, [](int x, int y) { return x == y ? 0 : 255; });
    const Picture logo = Converted(corners, Options(FitMode::Fit));
    ASSERT_EQ(logo.width(), 92);
    EXPECT_EQ(logo.pixel(0, 0), kBlack);
    EXPECT_EQ(logo.pixel(44, 44), kBlack);
    EXPECT_EQ(logo.pixel(47, 44), kWhite);
    EXPECT_EQ(logo.pixel(91, 91), kBlack);
}

TEST(ConvertToLogo, TonesMoveOnTheEyesScale) {
    const struct {
        std::uint8_t shade;
        int brightness, contrast;
        bool invert;
        Color expected;
    } cases[] =
        {
            {0, 0, 0, true, kWhite},
            {255, 0, 0, true, kBlack},
            {0, 100, 0, false, kWhite},
            {255, -100, 0, false, kBlack},
            {100, 0, 100, false, kBlack},  // 0.39 is pushed to 0.06 from mid-grey's 0.5
            {170, 0, 100, false, kWhite},
            {0, 0, -100, false, 0x808080},  // a quarter of the contrast: 0.375
        };
    for (const auto& c : cases) {
        ConvertOptions options = Options(FitMode::Fit);
        options.brightness = c.brightness;
        options.contrast = c.contrast;
        options.invert = c.invert;
        EXPECT_EQ(ColoursOf(Converted(Flat(8, 8, c.shade, c.shade, c.shade), options)),
                  std::set<Color>{c.expected})
            << int(c.shade) << " b" << c.brightness << " c" << c.contrast << " i" << c.invert;
    }
    ConvertOptions wrong;
    wrong.brightness = 101;
    EXPECT_THROW(Converted(Flat(4, 4, 0, 0, 0), wrong), Error);
    wrong = {};
    wrong.contrast = -101;
    EXPECT_THROW(Converted(Flat(4, 4, 0, 0, 0), wrong), Error);
}

TEST(ConvertToLogo, RefusesAnEmptyImage) {
    EXPECT_THROW(Converted(RgbaImage{}), Error);
    EXPECT_THROW(Converted(RgbaImage{4, 4, std::vector<std::uint8_t>(15)}), Error);
}

const DitherMethod kMethods[] = {DitherMethod::Auto, DitherMethod::FloydSteinberg,
                                 DitherMethod::Atkinson, DitherMethod::Ordered, DitherMethod::None};

TEST(ConvertToLogo, GivesOnlyPaletteColoursAndTheSameLogoEveryTime) {
    // A photo-like test card: gradients, a disc, fine stripes and a colour wash.
    RgbaImage card{317, 211, {}};
    for (int y = 0; y < card.height; ++y) {
        for (int x = 0; x < card.width; ++x) {
            const bool disc = (x - 200) * (x - 200) + (y - 100) * (y - 100) < 60 * 60;
            const auto r = static_cast<std::uint8_t>(disc ? 250 : x * 255 / 316);
            const auto g = static_cast<std::uint8_t>(y % 4 < 2 ? y : 255 - y);
            const auto b = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            card.rgba.insert(card.rgba.end(), {r, g, b, static_cast<std::uint8_t>(255 - x % 64)});
        }
    }
    const std::set<Color> palette(GreyPalette.begin(), GreyPalette.end());
    for (const DitherMethod method : kMethods) {
        for (const FitMode fit : {FitMode::Fit, FitMode::Fill, FitMode::Stretch}) {
            const Picture first = Converted(card, Options(fit, method));
            for (const Color colour : ColoursOf(first)) {
                EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
            }
            EXPECT_EQ(Converted(card, Options(fit, method)), first);
        }
    }
}

// The mean light of a flat plane after quantising, and how many greys the pattern uses.
std::pair<double, std::size_t> Quantised(float light, DitherMethod method) {
    GreyPlane plane{96, 92, std::vector<float>(96 * 92, light)};
    const std::vector<std::uint8_t> indexes = QuantiseToPalette(plane, method);
    double sum = 0;
    for (const std::uint8_t index : indexes) {
        sum += PaletteLight()[index];
    }
    return {sum / static_cast<double>(indexes.size()),
            std::set<std::uint8_t>(indexes.begin(), indexes.end()).size()};
}

TEST(QuantiseToPalette, PatternsKeepTheLightOfAFlatGrey) {
    for (const DitherMethod method : {DitherMethod::FloydSteinberg, DitherMethod::Ordered}) {
        for (const float light : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            const auto [mean, greys] = Quantised(light, method);
            EXPECT_NEAR(mean, light, 0.005) << DitherMethodName(method) << " at " << light;
            EXPECT_EQ(greys, 2u) << DitherMethodName(method) << " at " << light;
        }
    }
}

TEST(QuantiseToPalette, AtkinsonDropsAQuarterOfTheError) {
    // Each pixel passes on three quarters of an error of at most half the gap between the two
    // greys around it, so the mean strays from the grey by at most an eighth of that gap.
    for (const float light : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        std::size_t upper = 1;
        while (PaletteLight()[upper] < light) {
            ++upper;
        }
        const double gap = PaletteLight()[upper] - PaletteLight()[upper - 1];
        const double mean = Quantised(light, DitherMethod::Atkinson).first;
        EXPECT_NEAR(mean, light, gap / 8) << light;
    }
}

TEST(QuantiseToPalette, NoneGivesTheNearestGreyWithoutAPattern) {
    const std::pair<float, float> cases[] = {{0.5f, PaletteLight()[2]},
                                             {0.1f, PaletteLight()[0]},
                                             {0.12f, PaletteLight()[1]},
                                             {0.76f, PaletteLight()[2]},
                                             {0.77f, PaletteLight()[3]}};
    for (const auto& [light, expected] : cases) {
        const auto [mean, greys] = Quantised(light, DitherMethod::None);
        EXPECT_EQ(greys, 1u) << light;
        EXPECT_FLOAT_EQ(static_cast<float>(mean), expected) << light;
    }
}

TEST(QuantiseToPalette, AutoTradesLittleLightForAFinerPattern) {
    // Its darker scales place a pattern's dots as the eye spaces greys, which costs at most a
    // few per cent of light; never a change of grey.
    for (const float light : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        const auto [mean, greys] = Quantised(light, DitherMethod::Auto);
        EXPECT_NEAR(mean, light, 0.03) << light;
        EXPECT_EQ(greys, 2u) << light;
    }
}

// A dark ramp with a soft bright disc: shadows, where the scales differ most.
GreyPlane DarkScene() {
    GreyPlane plane{96, 64, {}};
    for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
            const double d = std::hypot(x - 60.0, y - 30.0);
            plane.values.push_back(
                static_cast<float>(0.01 + 0.05 * y / 63.0 + (d < 12 ? 0.6 * (1 - d / 12) : 0.0)));
        }
    }
    return plane;
}

TEST(QuantiseToPalette, AutoLooksAtLeastAsMuchLikeThePictureAsPlainFloydSteinberg) {
    const GreyPlane scene = DarkScene();
    const std::vector<std::uint8_t> automatic = QuantiseToPalette(scene, DitherMethod::Auto);
    const std::vector<std::uint8_t> plain = QuantiseToPalette(scene, DitherMethod::FloydSteinberg);
    EXPECT_GE(SeenSimilarity(scene, automatic), SeenSimilarity(scene, plain));
    // In these shadows a darker scale wins: the pattern is not plain Floyd-Steinberg's.
    EXPECT_NE(automatic, plain);
}

TEST(SeenSimilarity, IsOneForTheSameGreysAndLowerForAWrongPattern) {
    GreyPlane flat{24, 24, std::vector<float>(24 * 24, PaletteLight()[1])};
    EXPECT_NEAR(SeenSimilarity(flat, std::vector<std::uint8_t>(24 * 24, 1)), 1.0, 1e-9);
    // Black and white stripes: the right light on average, but visible through the blur.
    std::vector<std::uint8_t> stripes(24 * 24);
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        stripes[i] = (i / 24 / 3) % 2 == 0 ? 0 : 3;
    }
    EXPECT_LT(SeenSimilarity(flat, stripes), 0.5);
    // Tiny planes, with no pixel whose window fits inside, are still measured.
    GreyPlane tiny{4, 2, std::vector<float>(8, 1.0f)};
    EXPECT_NEAR(SeenSimilarity(tiny, std::vector<std::uint8_t>(8, 3)), 1.0, 1e-9);
}

TEST(QuantiseToPalette, NamesRoundTrip) {
    for (const DitherMethod method : kMethods) {
        EXPECT_EQ(DitherMethodNamed(DitherMethodName(method)), method);
    }
    EXPECT_EQ(DitherMethodNamed("Floyd-Steinberg"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::convert
