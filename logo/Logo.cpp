// SPDX-License-Identifier: MIT
// The grid of grey codes, and the nearest grey of a colour.
#include "logo/Logo.h"

#include <algorithm>

namespace vantrel {

// Members initialise in declaration order, so m_codes is sized from the already clamped sizes:
// Logo(120, -5) gives 96 × 0 with no codes.
Logo::Logo(int width, int height, GreyCode fill)
    : m_width(std::clamp(width, 0, kMaxLogoWidth)),
      m_height(std::clamp(height, 0, kMaxLogoHeight)),
      m_codes(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
              static_cast<GreyCode>(fill & 3u)) {}

Logo::Logo(int width, int height, std::span<const GreyCode> codes) : Logo(width, height) {
    // Row by row against the requested width, so that a clamped image takes its top-left part.
    const int sourceWidth = std::max(width, 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(sourceWidth) +
                static_cast<std::size_t>(x);
            if (i < codes.size()) {
                set(x, y, codes[i]);
            }
        }
    }
}

GreyCode Logo::at(Point p) const {
    return contains(p) ? m_codes[index(p)] : kWhiteCode;
}

void Logo::set(Point p, GreyCode code) {
    if (contains(p)) {
        m_codes[index(p)] = static_cast<GreyCode>(code & 3u);
    }
}

GreyCode NearestGrey(Color color) {
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    GreyCode best = 0;
    // -1 marks that there is no candidate yet, so code 0 is always taken first; the strict < below
    // keeps the darker code on ties.
    int bestDistance = -1;
    for (int code = 0; code < 4; ++code) {
        // The palette greys have equal channels, so the low byte is the level of all three.
        const int level = static_cast<int>(GreyPalette[static_cast<std::size_t>(code)] & 0xFF);
        // Squared distance: level 160 is 3 × 32² from both 128 and 192, and the tie gives dark
        // grey (1).
        const int distance = (red - level) * (red - level) + (green - level) * (green - level) +
                             (blue - level) * (blue - level);
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<GreyCode>(code);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace vantrel
