// SPDX-License-Identifier: MIT
// The picture's luminance, laid on white as viewers show it and averaged in linear light over
// each output pixel's share of the source: a box filter with fractional coverage, so that
// downscaling never skips a pixel and upscaling repeats pixels with blended edges.
#pragma once

#include "convert/GreyPlane.h"
#include "convert/RgbaImage.h"

namespace vantrel::convert {

// A rectangle of the source in pixel units; fractional edges count in part.
struct SourceRegion {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Maps `region` of `image` onto a width × height plane. Each source pixel is laid on white by
// its alpha in its encoded (sRGB) values; its luminance is Rec. 709's weighting of the result's
// linear-light channels. `region` must
// lie inside the image and have a positive size; width and height must be positive.
GreyPlane ResampleLuminance(const RgbaImage& image, const SourceRegion& region, int width,
                            int height);

}  // namespace vantrel::convert
