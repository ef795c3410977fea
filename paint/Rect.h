// SPDX-License-Identifier: MIT
// Rectangles of logo pixels, for the editor's selection and tools.
#pragma once

#include "logo/Logo.h"

namespace vantrel {

// A rectangle by its top-left corner and size; empty when either size is 0 or less.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding both corners, each pixel counted in.
Rect RectFromCorners(Point a, Point b);
// What of `r` lies inside a width × height area at the origin.
Rect Intersect(Rect r, int width, int height);

}  // namespace vantrel
