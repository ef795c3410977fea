// SPDX-License-Identifier: MIT
// The pixel store behind a picture control.
#include "logo/Picture.h"

#include <algorithm>
#include <cstddef>

namespace vantrel {

Picture Picture::bitmap(int width, int height, Color fill) {
    Picture picture;
    picture.m_kind = GraphicKind::Bitmap;
    // Negative sizes become 0 so the size_t product below cannot wrap; a 0 × N bitmap has no
    // pixels.
    picture.m_width = std::max(width, 0);
    picture.m_height = std::max(height, 0);
    picture.m_pixels.assign(
        static_cast<std::size_t>(picture.m_width) * static_cast<std::size_t>(picture.m_height),
        fill);
    return picture;
}

Picture Picture::foreign(GraphicKind kind, int width, int height) {
    // Leaves m_pixels empty: because isBitmap() is false, pixel() returns kInvalidColor everywhere
    // and setPixel() does nothing.
    Picture picture;
    picture.m_kind = kind;
    picture.m_width = std::max(width, 0);
    picture.m_height = std::max(height, 0);
    return picture;
}

Color Picture::pixel(int x, int y) const {
    if (!isBitmap() || !contains(x, y)) {
        return kInvalidColor;
    }
    // Row-major index: pixel (2, 1) of a 4-wide bitmap is element 1 × 4 + 2 = 6.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

void Picture::setPixel(int x, int y, Color color) {
    if (!isBitmap() || !contains(x, y)) {
        return;
    }
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(x)] = color;
}

}  // namespace vantrel
