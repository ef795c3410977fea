// SPDX-License-Identifier: MIT
// Draws the sample logos from simple geometry and packs them as logo blocks: width, height, a
// zero byte, then rows of four 2-bit grey codes a byte, the leftmost pixel in bits 7 and 6.
#include "SampleLogos.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gbp::emulator {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 92;
// Grey codes: 0 black, 1 dark grey, 2 light grey, 3 white.
constexpr std::uint8_t kBlack = 0, kDark = 1, kLight = 2, kWhite = 3;

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A heavy black "V" with a dark-grey rim on white, inside a light-grey frame.
std::uint8_t LetterV(int x, int y) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double stroke =
        std::min(SegmentDistance(px, py, 18, 12, 48, 80), SegmentDistance(px, py, 78, 12, 48, 80));
    if (stroke < 7.0) {
        return kBlack;
    }
    if (stroke < 9.5) {
        return kDark;
    }
    if (x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4) {
        return kLight;
    }
    return kWhite;
}

// A light-grey crescent with a white rim and a dark-grey glow, and a few stars, on black.
std::uint8_t CrescentMoon(int x, int y) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double moon = std::hypot(px - 44, py - 46);
    const double shadow = std::hypot(px - 60, py - 38);
    if (moon < 34 && shadow > 30) {
        return moon > 31 || shadow < 32 ? kWhite : kLight;
    }
    if (moon < 37 && shadow > 27) {
        return kDark;
    }
    static constexpr int kStars[][2] = {{80, 12}, {86, 40}, {72, 70}, {12, 8}, {88, 84}, {66, 24}};
    for (const auto& star : kStars) {
        const int dx = std::abs(x - star[0]);
        const int dy = std::abs(y - star[1]);
        if (dx + dy == 0) {
            return kWhite;
        }
        if (dx + dy == 1) {
            return kLight;
        }
    }
    return kBlack;
}

void AppendBlock(std::vector<std::uint8_t>& out,
                 const std::function<std::uint8_t(int, int)>& grey) {
    out.push_back(kWidth);
    out.push_back(kHeight);
    out.push_back(0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 4) {
            std::uint8_t packed = 0;
            for (int i = 0; i < 4; ++i) {
                packed = static_cast<std::uint8_t>(packed << 2 | grey(x + i, y));
            }
            out.push_back(packed);
        }
    }
}

}  // namespace

std::vector<std::uint8_t> SampleLogoSection() {
    std::vector<std::uint8_t> section;
    section.reserve(2 * (3 + kHeight * kWidth / 4));
    AppendBlock(section, LetterV);
    AppendBlock(section, CrescentMoon);
    return section;
}

}  // namespace gbp::emulator
