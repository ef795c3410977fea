// SPDX-License-Identifier: MIT
// Any picture to a logo: scaled into the logo area in linear light, turned grey by luminance and
// reduced to the four greys of GreyPalette.
#pragma once

#include "convert/Dither.h"
#include "convert/RgbaImage.h"
#include "logo/Logo.h"

namespace vantrel::convert {

// How the picture meets the box (by default the whole logo area, 96 × 92).
enum class FitMode {
    Fit,      // the largest size inside the box with the picture's aspect ratio, all of it shown
    Fill,     // the box covered, aspect ratio kept, the overflow cut off equally on both sides
    Stretch,  // exactly the box, aspect ratio given up
};

// The quantiser that scored best against ImageMagick on the sample pictures of the quality
// benchmark (convert/bench/quality.py).
inline constexpr DitherMethod kDefaultDither = DitherMethod::Auto;

inline constexpr int kMaxLogoWidth = 96;
inline constexpr int kMaxLogoHeight = 92;
inline constexpr int kMaxAdjustment = 100;  // brightness and contrast run -100..100

struct ConvertOptions {
    FitMode fit = FitMode::Fit;
    int boxWidth = kMaxLogoWidth;    // 1..96
    int boxHeight = kMaxLogoHeight;  // 1..92
    DitherMethod dither = kDefaultDither;
    // Added to every grey, in per cent of the range from black to white, on the eye's scale
    // (sRGB-encoded): 100 makes everything white.
    int brightness = 0;
    // Scales every grey's distance from mid-grey, on the eye's scale, by 4^(contrast / 100):
    // 100 is four times the contrast, -100 a quarter.
    int contrast = 0;
    // Light for dark, on the eye's scale, before brightness and contrast.
    bool invert = false;
};

struct LogoSize {
    int width = 0;
    int height = 0;
    bool operator==(const LogoSize&) const = default;
};

// The logo's width is always a multiple of 4, because a logo row is whole bytes of four 2-bit
// pixels: the width that the fit mode asks for is rounded to the nearest multiple of 4, halves
// upward, and kept within 4..96, so that nothing is padded. A fitted picture is stretched
// across that width; its aspect ratio changes by at most 2 pixels' worth of width.
int LogoWidthFor(int width);

// The logo's size for a picture of pictureWidth × pictureHeight (both positive). Throws Error for
// a box outside 1..96 × 1..92.
LogoSize LogoSizeFor(int pictureWidth, int pictureHeight, const ConvertOptions& options);

// The logo for `image`, of LogoSizeFor's size (for the picture's own size when the image was
// read reduced), in grey codes. Transparent parts count as
// laid on white. Deterministic: the same image and options give the same logo. Throws Error for an
// empty image or options out of range.
Logo ConvertToLogo(const RgbaImage& image, const ConvertOptions& options = {});

}  // namespace vantrel::convert
