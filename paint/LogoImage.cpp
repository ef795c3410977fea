// The grid of grey codes and its conversions.
#include "paint/LogoImage.h"

#include <algorithm>

#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"

namespace vantrel {

// The slot's frame and the largest logo must agree, since the constructors clamp every size to
// kMaxLogoWidth × kMaxLogoHeight.
static_assert(kMaxLogoWidth == kLogoAreaWidth && kMaxLogoHeight == kLogoAreaHeight);

// Both corners are counted in, hence the + 1: corners (3, 2) and (0, 0) give {0, 0, 4, 3}, in
// either order.
Rect RectFromCorners(Point a, Point b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left + 1, std::max(a.y, b.y) - top + 1};
}

// Clips to the edges 0 and width/height; a rectangle with no overlap, such as {-3, -3, 3, 3},
// comes back as the default empty {0, 0, 0, 0}.
Rect Intersect(Rect r, int width, int height) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width);
    const int bottom = std::min(r.y + r.height, height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// A zero on either side leaves no codes, and then both sizes are set to 0, so that a 5 × 0 request
// equals the default image under ==.
LogoImage::LogoImage(int width, int height, GreyCode fill)
    : m_width(std::clamp(width, 0, kMaxLogoWidth)),
      m_height(std::clamp(height, 0, kMaxLogoHeight)),
      m_codes(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
              static_cast<GreyCode>(fill & 3u)) {
    if (m_codes.empty()) {
        m_width = m_height = 0;
    }
}

LogoImage::LogoImage(int width, int height, std::span<const GreyCode> codes)
    : LogoImage(width, height) {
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

LogoImage LogoImage::fromPicture(const Picture& picture) {
    if (!picture.isBitmap()) {
        return {};
    }
    // The constructor clamps a larger picture, so the loops read only its top-left part.
    LogoImage image(picture.width(), picture.height());
    for (int y = 0; y < image.m_height; ++y) {
        for (int x = 0; x < image.m_width; ++x) {
            image.set(x, y, ColorToGreyCode(static_cast<std::int32_t>(picture.pixel(x, y))));
        }
    }
    return image;
}

Picture LogoImage::toPicture() const {
    Picture picture = Picture::bitmap(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Each code indexes the palette directly; set() and the fill constructor keep stored
            // codes within 0..3.
            picture.setPixel(x, y, GreyPalette[at(x, y)]);
        }
    }
    return picture;
}

GreyCode LogoImage::at(Point p) const {
    return contains(p) ? m_codes[index(p)] : kWhiteCode;
}

void LogoImage::set(Point p, GreyCode code) {
    if (contains(p)) {
        m_codes[index(p)] = static_cast<GreyCode>(code & 3u);
    }
}

GreyCode NearestGrey(Color color) {
    // Channels are taken from the 0x00BBGGRR layout, red in the low byte.
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    GreyCode best = 0;
    int bestDistance = -1;
    for (int code = 0; code < 4; ++code) {
        // Only the low byte of each palette colour is compared against all three channels.
        const int level = static_cast<int>(GreyPalette[static_cast<std::size_t>(code)] & 0xFF);
        const int distance = (red - level) * (red - level) + (green - level) * (green - level) +
                             (blue - level) * (blue - level);
        // The strict < keeps the first, lower code on a tie; a bestDistance of -1 only marks that
        // no code has been tried yet.
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<GreyCode>(code);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace vantrel
