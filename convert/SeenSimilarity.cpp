// Blurred-then-SSIM similarity on small planes, with separable Gaussian filters.
#include "convert/SeenSimilarity.h"

#include <algorithm>
#include <cmath>

#include "convert/Dither.h"

namespace vantrel::convert {

namespace {

using Plane = std::vector<double>;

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

// Separable filtering with edge pixels repeated outward.
Plane Filter(const Plane& in, int width, int height, const std::vector<double>& kernel) {
    const int radius = static_cast<int>(kernel.size() / 2);
    const auto at = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    };
    Plane across(in.size());
    Plane out(in.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                sum += kernel[static_cast<std::size_t>(k + radius)] *
                       in[at(std::clamp(x + k, 0, width - 1), y)];
            }
            across[at(x, y)] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                sum += kernel[static_cast<std::size_t>(k + radius)] *
                       across[at(x, std::clamp(y + k, 0, height - 1))];
            }
            out[at(x, y)] = sum;
        }
    }
    return out;
}

// Blurred in linear light, then encoded as the eye's scale.
Plane Seen(Plane light, int width, int height) {
    static const std::vector<double> kBlur = GaussianKernel(1.0, 4);
    Plane seen = Filter(light, width, height, kBlur);
    for (double& value : seen) {
        value = LinearToSrgb(static_cast<float>(std::clamp(value, 0.0, 1.0)));
    }
    return seen;
}

}  // namespace

double SeenSimilarity(const GreyPlane& picture, const std::vector<std::uint8_t>& indexes) {
    const int width = picture.width;
    const int height = picture.height;
    Plane light(picture.values.begin(), picture.values.end());
    Plane logo(indexes.size());
    for (std::size_t i = 0; i < indexes.size() && i < logo.size(); ++i) {
        logo[i] = kPaletteLight[indexes[i] & 3];
    }
    const Plane x = Seen(std::move(logo), width, height);
    const Plane y = Seen(std::move(light), width, height);

    static const std::vector<double> kWindow = GaussianKernel(1.5, 5);
    Plane xx(x.size()), yy(x.size()), xy(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    const Plane mx = Filter(x, width, height, kWindow);
    const Plane my = Filter(y, width, height, kWindow);
    const Plane mxx = Filter(xx, width, height, kWindow);
    const Plane myy = Filter(yy, width, height, kWindow);
    const Plane mxy = Filter(xy, width, height, kWindow);

    constexpr double kC1 = 0.01 * 0.01;
    constexpr double kC2 = 0.03 * 0.03;
    constexpr int kMargin = 5;  // the window's radius
    const bool inner = width > 2 * kMargin && height > 2 * kMargin;
    const int margin = inner ? kMargin : 0;
    double sum = 0;
    int count = 0;
    for (int row = margin; row < height - margin; ++row) {
        for (int col = margin; col < width - margin; ++col) {
            const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(col);
            const double vx = mxx[i] - mx[i] * mx[i];
            const double vy = myy[i] - my[i] * my[i];
            const double cxy = mxy[i] - mx[i] * my[i];
            sum += (2 * mx[i] * my[i] + kC1) * (2 * cxy + kC2) /
                   ((mx[i] * mx[i] + my[i] * my[i] + kC1) * (vx + vy + kC2));
            ++count;
        }
    }
    return count == 0 ? 1.0 : sum / count;
}

}  // namespace vantrel::convert
