// SPDX-License-Identifier: MIT
// Blurred-then-SSIM similarity on small planes, with separable Gaussian filters.
#include "convert/SeenSimilarity.h"

#include <algorithm>
#include <cmath>

#include "convert/Dither.h"

namespace vantrel::convert {

namespace {

using Plane = std::vector<double>;

// Builds 2 × radius + 1 weights exp(−i²/2σ²) for i from −radius to radius and divides each by
// their total, so the weights sum to 1 and a flat plane keeps its level when filtered; sigma 1 and
// radius 4 give nine weights, the centre one largest.
std::vector<double> GaussianKernel(double sigma, int radius) {
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel.push_back(std::exp(-0.5 * i * i / (sigma * sigma)));
        sum += kernel.back();
    }
    for (double& weight : kernel) {
        weight /= sum;
    }
    return kernel;
}

// Separable filtering with edge pixels repeated outward: each row is copied into a padded line
// so that the inner loop needs no bounds; the columns are then filtered a whole row at a time,
// each output row the weighted sum of the rows around it, in the same order of terms.
Plane Filter(const Plane& in, int width, int height, const std::vector<double>& kernel) {
    // The kernel has an odd length, so its centre weight sits at index `radius`; `in` holds width
    // × height values, row-major.
    const std::size_t radius = kernel.size() / 2;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    std::vector<double> line(w + 2 * radius);
    Plane across(in.size());
    for (std::size_t y = 0; y < h; ++y) {
        const double* row = in.data() + y * w;
        for (std::size_t i = 0; i < w + 2 * radius; ++i) {
            // Padded index i stands for column i − radius, clamped into 0..w−1. With radius 4,
            // line[0..3] repeat column 0 and the last four repeat column w−1.
            line[i] = row[i < radius ? 0 : std::min(i - radius, w - 1)];
        }
        double* out = across.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            double sum = 0;
            for (std::size_t k = 0; k < kernel.size(); ++k) {
                sum += kernel[k] * line[x + k];
            }
            out[x] = sum;
        }
    }
    // Zeroed because the column pass adds each weighted row into its target.
    Plane out(in.size(), 0.0);
    for (std::size_t y = 0; y < h; ++y) {
        double* target = out.data() + y * w;
        for (std::size_t k = 0; k < kernel.size(); ++k) {
            // Output row y takes source rows y − radius … y + radius, clamped like the columns.
            // With radius 5 and y = 0, k = 0..5 all read row 0.
            const std::size_t source = y + k < radius ? 0 : std::min(y + k - radius, h - 1);
            const double* row = across.data() + source * w;
            const double weight = kernel[k];
            for (std::size_t x = 0; x < w; ++x) {
                target[x] += weight * row[x];
            }
        }
    }
    return out;
}

// Blurred in linear light, then encoded as the eye's scale.
Plane Seen(Plane light, int width, int height) {
    // Built once and shared by every call: nine weights of sigma 1.
    static const std::vector<double> kBlur = GaussianKernel(1.0, 4);
    Plane seen = Filter(light, width, height, kBlur);
    // Clamped into 0..1 before the float conversion, the range handed to LinearToSrgb here.
    for (double& value : seen) {
        value = LinearToSrgb(static_cast<float>(std::clamp(value, 0.0, 1.0)));
    }
    return seen;
}

const std::vector<double>& Window() {
    // Eleven weights of sigma 1.5; its radius of 5 is the margin `similarity` skips.
    static const std::vector<double> window = GaussianKernel(1.5, 5);
    return window;
}

}  // namespace

SeenComparison::SeenComparison(const GreyPlane& picture)
    : m_width(picture.width), m_height(picture.height) {
    // Only the picture's side is done here: blurred plane, window means and window means of
    // squares. `similarity` reuses them for each candidate.
    m_seen = Seen(Plane(picture.values.begin(), picture.values.end()), m_width, m_height);
    Plane squares(m_seen.size());
    for (std::size_t i = 0; i < m_seen.size(); ++i) {
        squares[i] = m_seen[i] * m_seen[i];
    }
    m_mean = Filter(m_seen, m_width, m_height, Window());
    m_meanOfSquares = Filter(squares, m_width, m_height, Window());
}

// Each index selects a palette light by its low two bits only. Pixels past the end of a short
// `indexes` stay at light 0, and extra indexes are ignored.
double SeenComparison::similarity(const std::vector<std::uint8_t>& indexes) const {
    Plane logo(m_seen.size());
    for (std::size_t i = 0; i < indexes.size() && i < logo.size(); ++i) {
        logo[i] = PaletteLight()[indexes[i] & 3];
    }
    const Plane x = Seen(std::move(logo), m_width, m_height);
    Plane xx(x.size()), xy(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        xx[i] = x[i] * x[i];
        xy[i] = x[i] * m_seen[i];
    }
    // Window moments of the candidate: the variance comes as E[x²] − E[x]², the covariance as
    // E[xy] − E[x]E[y].
    const Plane mx = Filter(x, m_width, m_height, Window());
    const Plane mxx = Filter(xx, m_width, m_height, Window());
    const Plane mxy = Filter(xy, m_width, m_height, Window());
    const Plane& my = m_mean;
    const Plane& myy = m_meanOfSquares;

    constexpr double kC1 = 0.01 * 0.01;
    constexpr double kC2 = 0.03 * 0.03;
    constexpr int kMargin = 5;  // the window's radius
    // The margin applies only when both sides exceed 10, so that some pixel remains. A 16 × 16
    // picture averages rows and columns 5..10, 36 pixels; a 10 × 10 one averages all 100.
    const bool inner = m_width > 2 * kMargin && m_height > 2 * kMargin;
    const int margin = inner ? kMargin : 0;
    double sum = 0;
    int count = 0;
    for (int row = margin; row < m_height - margin; ++row) {
        for (int col = margin; col < m_width - margin; ++col) {
            const std::size_t i =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                static_cast<std::size_t>(col);
            const double vx = mxx[i] - mx[i] * mx[i];
            const double vy = myy[i] - my[i] * my[i];
            const double cxy = mxy[i] - mx[i] * my[i];
            // SSIM per pixel. When the two planes are equal, mx = my and cxy = vx = vy, so both
            // factors cancel to 1.
            sum += (2 * mx[i] * my[i] + kC1) * (2 * cxy + kC2) /
                   ((mx[i] * mx[i] + my[i] * my[i] + kC1) * (vx + vy + kC2));
            ++count;
        }
    }
    // An empty picture leaves no pixel to average and counts as identical.
    return count == 0 ? 1.0 : sum / count;
}

// A one-off comparison; for many candidates against one picture, keep a SeenComparison and call
// `similarity` for each.
double SeenSimilarity(const GreyPlane& picture, const std::vector<std::uint8_t>& indexes) {
    return SeenComparison(picture).similarity(indexes);
}

}  // namespace vantrel::convert
