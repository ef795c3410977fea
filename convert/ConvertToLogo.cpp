// SPDX-License-Identifier: MIT
// The conversion pipeline: size, area resampling, tone adjustments, palette reduction.
#include "convert/ConvertToLogo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Error.h"
#include "convert/Resample.h"
#include "logo/LogoSection.h"

namespace vantrel::convert {

namespace {

// The box is checked first, then brightness, then contrast, and only the first value out of range
// is reported.
void CheckOptions(const ConvertOptions& options) {
    if (options.boxWidth < 1 || options.boxWidth > kMaxLogoWidth || options.boxHeight < 1 ||
        options.boxHeight > kMaxLogoHeight) {
        throw Error("The logo size " + std::to_string(options.boxWidth) + " x " +
                    std::to_string(options.boxHeight) + " is outside 1 x 1 to 96 x 92");
    }
    for (const auto& [value, name] :
         {std::pair{options.brightness, "brightness"}, {options.contrast, "contrast"}}) {
        if (value < -kMaxAdjustment || value > kMaxAdjustment) {
            throw Error(std::string("The ") + name + " " + std::to_string(value) +
                        " is outside -100 to 100");
        }
    }
}

// The region of the picture that the logo shows: all of it, except in Fill mode.
SourceRegion RegionFor(const RgbaImage& image, LogoSize size, FitMode fit) {
    SourceRegion region{0, 0, double(image.width), double(image.height)};
    if (fit == FitMode::Fill) {
        // In Fill mode the larger ratio is used so that the box is covered. The part taken is the
        // box size divided by that scale, centered on the picture. For example, a 200 × 100
        // picture with a 92 × 92 box gives scale max(0.46, 0.92) = 0.92, a 100 × 100 region, left
        // 50, top 0.
        const double scale =
            std::max(double(size.width) / image.width, double(size.height) / image.height);
        region.width = std::min(double(image.width), size.width / scale);
        region.height = std::min(double(image.height), size.height / scale);
        region.left = (image.width - region.width) / 2;
        region.top = (image.height - region.height) / 2;
    }
    return region;
}

void AdjustTones(GreyPlane& plane, const ConvertOptions& options) {
    // With neutral settings the plane is returned untouched, without going through the clamp and
    // the sRGB round trip.
    if (options.brightness == 0 && options.contrast == 0 && !options.invert) {
        return;
    }
    // The curve is applied on the sRGB scale and then turned back to linear light. Contrast 50
    // gives slope 4^0.5 = 2, and brightness 20 gives offset 0.2. A mid-grey of 0.5 then becomes
    // (0)·2 + 0.5 + 0.2 = 0.7.
    const float slope = std::pow(4.0f, static_cast<float>(options.contrast) / kMaxAdjustment);
    const float offset = static_cast<float>(options.brightness) / kMaxAdjustment;
    for (float& light : plane.values) {
        float seen = LinearToSrgb(std::clamp(light, 0.0f, 1.0f));
        if (options.invert) {
            seen = 1.0f - seen;
        }
        seen = std::clamp((seen - 0.5f) * slope + 0.5f + offset, 0.0f, 1.0f);
        light = SrgbToLinear(seen);
    }
}

}  // namespace

int LogoWidthFor(int width) {
    // Adding 2 before the integer division rounds to the nearest multiple of 4 with halves going
    // up. Negative widths count as 0. For example, 5 gives 4, 6 gives 8, 0 is raised to 4, and 98
    // gives 100, which is capped at 96.
    return std::clamp((std::max(width, 0) + 2) / 4 * 4, 4, kMaxLogoWidth);
}

LogoSize LogoSizeFor(int pictureWidth, int pictureHeight, const ConvertOptions& options) {
    CheckOptions(options);
    // Fill and Stretch both use the box itself, with the width rounded.
    if (options.fit != FitMode::Fit) {
        return {LogoWidthFor(options.boxWidth), options.boxHeight};
    }
    // The smaller ratio keeps the whole picture inside the box, and std::max guards against
    // dividing by zero. For example, 640 × 480 in 96 × 92 gives min(0.15, 0.19) = 0.15, so the
    // logo is 96 × 72.
    const double scale = std::min(double(options.boxWidth) / std::max(pictureWidth, 1),
                                  double(options.boxHeight) / std::max(pictureHeight, 1));
    const int width = static_cast<int>(std::lround(pictureWidth * scale));
    const int height = static_cast<int>(std::lround(pictureHeight * scale));
    // A very wide picture can round its height to 0, which is raised to 1. For example, 1000 × 1
    // gives 96 × 1.
    return {LogoWidthFor(width), std::clamp(height, 1, options.boxHeight)};
}

Logo ConvertToLogo(const RgbaImage& image, const ConvertOptions& options) {
    // The pixel buffer must hold exactly four bytes per pixel.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != image.pixelCount() * 4) {
        throw Error("The picture has no pixels");
    }
    // When the image was decoded at reduced size, the picture's own dimensions set the logo size.
    // The region and the resampling still use the decoded pixels.
    const bool reduced = image.pictureWidth > 0 && image.pictureHeight > 0;
    const LogoSize size = LogoSizeFor(reduced ? image.pictureWidth : image.width,
                                      reduced ? image.pictureHeight : image.height, options);
    GreyPlane plane =
        ResampleLuminance(image, RegionFor(image, size, options.fit), size.width, size.height);
    AdjustTones(plane, options);
    const std::vector<std::uint8_t> indexes = QuantiseToPalette(plane, options.dither);
    return Logo(size.width, size.height, indexes);
}

}  // namespace vantrel::convert
