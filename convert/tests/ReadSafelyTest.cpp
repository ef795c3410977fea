// SPDX-License-Identifier: MIT
// What reading does for real pictures beyond their pixels: damaged data is refused in every
// format, EXIF and TIFF orientation turn the picture upright, and large pictures come back
// reduced as the logo's resampling would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "PictureEncoders.h"
#include "base/Error.h"
#include "convert/ConvertToLogo.h"
#include "convert/ReadPicture.h"
#include "convert/Reduce.h"
#include "logo/LogoBlock.h"

namespace vantrel::convert {
namespace {

// The converted logo as the window's picture of it, whose colours the cases compare.
Picture Converted(const RgbaImage& image, const ConvertOptions& options = {}) {
    return PictureFromLogo(ConvertToLogo(image, options));
}

using testing::Bytes;

TEST(ReadPicture, RefusesDamagedDataInEveryFormat) {
    for (const testing::DamagedPicture& damaged : testing::DamagedPictures()) {
        try {
            const RgbaImage image = ReadPicture(LinkedPictureDecoders, damaged.bytes);
            ADD_FAILURE() << damaged.name << " gave a " << image.width << " x " << image.height
                          << " picture";
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.find(" picture is damaged (") != std::string::npos ||
                        message.find(" MiB to read") != std::string::npos)
                << damaged.name << ": " << message;
        }
    }
}

// The upright picture: 3 × 2 cells, each a grey of its own.
constexpr int kCell = 8;
constexpr std::array<std::uint8_t, 6> kGreys = {0, 50, 100, 150, 200, 250};

// How each orientation stores it, cell by cell (rows of cell numbers 1..6 of the upright
// picture, 1 2 3 over 4 5 6).
struct OrientationCase {
    int orientation;
    int columns;
    std::vector<int> cells;
};
const OrientationCase kOrientations[] = {
    {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
    {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {3, 6, 2, 5, 1, 4}},
    {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {4, 1, 5, 2, 6, 3}},
};

RgbaImage Stored(const OrientationCase& c) {
    const int rows = 6 / c.columns;
    RgbaImage image{c.columns * kCell, rows * kCell, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t grey =
                kGreys[std::size_t(c.cells[std::size_t(y / kCell * c.columns + x / kCell)] - 1)];
            image.rgba.insert(image.rgba.end(), {grey, grey, grey, 255});
        }
    }
    return image;
}

TEST(ReadPicture, TurnsPicturesUprightByTheirOrientation) {
    const struct {
        const char* name;
        Bytes (*encode)(const RgbaImage&, int);
    } formats[] = {
        {"jpeg", [](const RgbaImage& i, int o) { return testing::EncodeJpeg(i, 100, o); }},
        {"progressive jpeg",
         [](const RgbaImage& i, int o) { return testing::EncodeJpeg(i, 100, o, true); }},
        {"png", testing::EncodePng},
        {"webp", testing::EncodeWebpLossless},
        {"tiff", [](const RgbaImage& i, int o) { return testing::EncodeTiff(i, o); }},
        // Read through libtiff's RGBA interface, a strip at a time.
        {"palette tiff",
         [](const RgbaImage& i, int o) { return testing::EncodePaletteTiff(i, o); }},
    };
    for (const auto& format : formats) {
        for (const OrientationCase& c : kOrientations) {
            PictureSize size;
            const RgbaImage image =
                ReadPicture(LinkedPictureDecoders, format.encode(Stored(c), c.orientation),
                            kMaxPicturePixels, &size);
            ASSERT_EQ(image.width, 3 * kCell) << format.name << " " << c.orientation;
            ASSERT_EQ(image.height, 2 * kCell) << format.name << " " << c.orientation;
            EXPECT_EQ(size.width, 3 * kCell);
            EXPECT_EQ(size.height, 2 * kCell);
            // Cell centres, away from JPEG's ringing at the edges.
            for (int cell = 0; cell < 6; ++cell) {
                const int x = cell % 3 * kCell + kCell / 2;
                const int y = cell / 3 * kCell + kCell / 2;
                const std::uint8_t read =
                    image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
                EXPECT_NEAR(read, kGreys[std::size_t(cell)], 6)
                    << format.name << " orientation " << c.orientation << " cell " << cell + 1;
            }
        }
    }
}

TEST(ReadPicture, ATiffOnItsSideComesOutUpright) {
    // 96 × 48 stored with Orientation 6 is a 48 × 96 picture: fitted into 96 × 92, 48 × 92.
    const Bytes bytes = testing::EncodeTiff(testing::Flat(96, 48, 10, 20, 30), 6);
    const RgbaImage image = ReadPicture(LinkedPictureDecoders, bytes);
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 96);
    const Picture logo = Converted(image);
    EXPECT_EQ(logo.width(), 48);
    EXPECT_EQ(logo.height(), 92);
}

// A picture with detail at every scale: rings of light and dark, and a transparent corner.
RgbaImage Rings(int width, int height) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x - width / 2.0, y - height / 2.0) / width;
            const auto grey = static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(60 * r * r));
            const bool clear = x < width / 8 && y < height / 8;
            image.rgba.insert(image.rgba.end(), {grey, grey, std::uint8_t(255 - grey),
                                                 std::uint8_t(clear ? 0 : 255)});
        }
    }
    return image;
}

// The share of logo pixels on which two logos differ.
double Differing(const Picture& a, const Picture& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels().size() && i < b.pixels().size(); ++i) {
        differ += a.pixels()[i] != b.pixels()[i] ? 1 : 0;
    }
    return double(differ) / double(a.pixels().size());
}

TEST(ReadPicture, ReducesALargePictureAsTheLogoWouldSeeIt) {
    const RgbaImage full = Rings(1600, 1000);
    PictureSize size;
    const RgbaImage read =
        ReadPicture(LinkedPictureDecoders, testing::EncodePng(full), kMaxPicturePixels, &size);
    EXPECT_EQ(size.width, 1600);
    EXPECT_EQ(size.height, 1000);
    EXPECT_EQ(read.height, kReducedSide);
    EXPECT_EQ(read.width, 614);
    for (const FitMode fit : {FitMode::Fit, FitMode::Fill, FitMode::Stretch}) {
        ConvertOptions options;
        options.fit = fit;
        options.dither = DitherMethod::None;
        EXPECT_LT(Differing(Converted(read, options), Converted(full, options)), 0.01);
    }
}

TEST(ReadPicture, TheLogoOfAReducedPictureHasThePicturesOwnAspectRatio) {
    // Decoded at 1/4, 760 × 781 becomes 190 × 196, whose ratio would round to an 88-pixel-wide
    // logo; the picture's own gives 92.
    const RgbaImage read =
        ReadPicture(LinkedPictureDecoders, testing::EncodeJpeg(Rings(760, 781), 90));
    EXPECT_EQ(read.width, 190);
    EXPECT_EQ(read.height, 196);
    ASSERT_EQ(LogoSizeFor(760, 781, {}), (LogoSize{92, 92}));
    const Picture logo = Converted(read);
    EXPECT_EQ(logo.width(), 92);
    EXPECT_EQ(logo.height(), 92);
}

TEST(ReadPicture, ReadsALargeBmpRowByRowTopDownOrBottomUp) {
    RgbaImage full = Rings(500, 400);
    for (std::size_t i = 3; i < full.rgba.size(); i += 4) {
        full.rgba[i] = 255;  // BMP keeps no alpha
    }
    const RgbaImage expected = ReducedPicture(full, kReducedSide);
    ASSERT_EQ(expected.height, kReducedSide);
    EXPECT_EQ(ReadPicture(LinkedPictureDecoders, testing::EncodeBmp32(full)).rgba, expected.rgba);
    // The same rows stored bottom-up, as a positive height says.
    RgbaImage flipped = full;
    const std::size_t rowBytes = std::size_t(full.width) * 4;
    for (int y = 0; y < full.height; ++y) {
        std::copy_n(
            full.rgba.begin() + std::ptrdiff_t(rowBytes * std::size_t(y)), rowBytes,
            flipped.rgba.begin() + std::ptrdiff_t(rowBytes * std::size_t(full.height - 1 - y)));
    }
    Bytes bottomUp = testing::EncodeBmp32(flipped);
    for (int i = 0; i < 4; ++i) {
        bottomUp[22 + std::size_t(i)] = static_cast<std::uint8_t>(full.height >> (8 * i));
    }
    EXPECT_EQ(ReadPicture(LinkedPictureDecoders, bottomUp).rgba, expected.rgba);
}

TEST(ReadPicture, ScalesAJpegWhileDecodingItProgressiveOrNot) {
    const RgbaImage full = Rings(1920, 1080);
    ConvertOptions options;
    options.dither = DitherMethod::None;
    const Picture reference = Converted(full, options);
    for (const bool progressive : {false, true}) {
        PictureSize size;
        const RgbaImage read =
            ReadPicture(LinkedPictureDecoders, testing::EncodeJpeg(full, 95, 1, progressive),
                        kMaxPicturePixels, &size);
        EXPECT_EQ(size.width, 1920);
        EXPECT_EQ(size.height, 1080);
        // 1/8 of the picture: the shorter side is still longer than the logo's.
        EXPECT_EQ(read.width, 240) << progressive;
        EXPECT_EQ(read.height, 135) << progressive;
        EXPECT_LT(Differing(Converted(read, options), reference), 0.05) << progressive;
    }
}

TEST(ReadPicture, AProgressiveJpegAtOneEighthIsItsBaselineTwin) {
    // The same coefficients sent in one scan or in many: read at 1/8, from the first scan's DC
    // coefficients alone or from libjpeg's decode of everything, the pictures agree but for
    // the lowest bit of each DC coefficient, which a progressive file sends last. With 4:2:0
    // colour libjpeg also uses the colour's lowest AC coefficients, which the first scan does
    // not hold: there the light still agrees closely.
    const RgbaImage full = Rings(1600, 1000);
    for (const bool subsampled : {false, true}) {
        const RgbaImage baseline = ReadPicture(
            LinkedPictureDecoders, testing::EncodeJpeg(full, 90, 1, false, subsampled, 2));
        const RgbaImage progressive = ReadPicture(
            LinkedPictureDecoders, testing::EncodeJpeg(full, 90, 1, true, subsampled, 2));
        ASSERT_EQ(progressive.width, 200);
        ASSERT_EQ(progressive.height, 125);
        ASSERT_EQ(baseline.rgba.size(), progressive.rgba.size());
        int worst = 0;
        double lumaDifference = 0;
        for (std::size_t i = 0; i < baseline.rgba.size(); i += 4) {
            const std::uint8_t* a = &baseline.rgba[i];
            const std::uint8_t* b = &progressive.rgba[i];
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
            lumaDifference +=
                std::abs((2 * a[0] + 7 * a[1] + a[2]) - (2 * b[0] + 7 * b[1] + b[2])) / 10.0;
        }
        if (!subsampled) {
            EXPECT_LE(worst, 3);
        }
        EXPECT_LE(lumaDifference / double(baseline.pixelCount()), 1.0) << subsampled;
    }
}

}  // namespace
}  // namespace vantrel::convert
