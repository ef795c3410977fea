// SPDX-License-Identifier: MIT
// Rectangles of logo pixels.
#include "paint/Rect.h"

#include <algorithm>

namespace vantrel {

// The + 1 counts both corners in: (1, 0) and (7, 3) give {1, 0, 7, 4}.
Rect RectFromCorners(Point a, Point b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left + 1, std::max(a.y, b.y) - top + 1};
}

Rect Intersect(Rect r, int width, int height) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width);
    const int bottom = std::min(r.y + r.height, height);
    // No overlap gives the default empty rectangle rather than one with a negative size.
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace vantrel
