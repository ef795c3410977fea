// SPDX-License-Identifier: MIT
// How alike a four-grey logo and the grey picture it stands for look from a little way off:
// both blurred as the eye blurs fine patterns, then compared by structural similarity (SSIM).
// The converter's automatic dither picks its pattern by this measure.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/GreyPlane.h"

namespace vantrel::convert {

// The mean SSIM between `picture` and the palette greys of `indexes` (one per pixel of
// `picture`, row-major), after both are blurred by a Gaussian of sigma 1 pixel in linear light
// (edges repeated) and encoded as sRGB. SSIM as Wang et al. define it: Gaussian windows of sigma
// 1.5 pixels (radius 5), K1 = 0.01, K2 = 0.03, a range of 1, averaged over the pixels whose
// window lies inside the picture (all pixels, with edges repeated, when there are none). 1 is
// identical; higher is more alike.
double SeenSimilarity(const GreyPlane& picture, const std::vector<std::uint8_t>& indexes);

// SeenSimilarity against one picture for many candidate logos, its side of the work done once.
class SeenComparison {
public:
    explicit SeenComparison(const GreyPlane& picture);
    double similarity(const std::vector<std::uint8_t>& indexes) const;

private:
    int m_width;
    int m_height;
    std::vector<double> m_seen;           // the picture blurred and encoded
    std::vector<double> m_mean;           // its window means
    std::vector<double> m_meanOfSquares;  // and window means of its squares
};

}  // namespace vantrel::convert
