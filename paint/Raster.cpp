// SPDX-License-Identifier: MIT
// The drawing functions of the editor's tools and whole-logo actions.
#include "paint/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vantrel {

// Clamping to ±1024 keeps every difference below in int range and every loop short: a drag to
// -2'000'000'000 becomes -1024.
Point ClampPoint(Point p) {
    return {std::clamp(p.x, -kPointLimit, kPointLimit), std::clamp(p.y, -kPointLimit, kPointLimit)};
}

// Steps one pixel at a time from a towards b; set() drops the points that fall outside the image,
// so a line leaving the logo and coming back draws only its inside parts.
void DrawLine(Logo& image, Point a, Point b, GreyCode code) {
    a = ClampPoint(a);
    b = ClampPoint(b);
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int stepX = a.x < b.x ? 1 : -1;
    const int stepY = a.y < b.y ? 1 : -1;
    // The error holds both axes at once, with dy stored negative; from (0, 0) to (7, 3) it starts
    // at 7 - 3 = 4, and the first steps visit (1, 0) and then (2, 1).
    int error = dx + dy;
    for (;;) {
        image.set(a, code);
        if (a == b) {
            return;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            a.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            a.y += stepY;
        }
    }
}

void DrawRectangle(Logo& image, Point a, Point b, GreyCode code, bool filled) {
    const Rect r = RectFromCorners(ClampPoint(a), ClampPoint(b));
    if (filled) {
        FillRect(image, r, code);
        return;
    }
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    DrawLine(image, {r.x, r.y}, {right, r.y}, code);
    DrawLine(image, {r.x, bottom}, {right, bottom}, code);
    DrawLine(image, {r.x, r.y}, {r.x, bottom}, code);
    DrawLine(image, {right, r.y}, {right, bottom}, code);
}

void FillRect(Logo& image, Rect rect, GreyCode code) {
    // Clipping first keeps the loops within the image: {-5, -5, 10, 10} on an 8 × 4 logo becomes
    // {0, 0, 5, 4}.
    const Rect inside = Intersect(rect, image.width(), image.height());
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            image.set(x, y, code);
        }
    }
}

bool FloodFill(Logo& image, Point seed, GreyCode code) {
    code = static_cast<GreyCode>(code & 3u);
    // Returning when the seed already has the code is needed: each filled pixel would otherwise
    // still equal the target and be pushed again without end.
    if (!image.contains(seed) || image.at(seed) == code) {
        return false;
    }
    const GreyCode target = image.at(seed);
    // An explicit stack: a recursive fill of a 96 × 92 region would nest thousands deep.
    std::vector<Point> pending{seed};
    while (!pending.empty()) {
        const Point p = pending.back();
        pending.pop_back();
        // A point may be pushed by several neighbours; those already filled no longer match the
        // target and are skipped here, as are those off the image.
        if (!image.contains(p) || image.at(p) != target) {
            continue;
        }
        image.set(p, code);
        pending.push_back({p.x + 1, p.y});
        pending.push_back({p.x - 1, p.y});
        pending.push_back({p.x, p.y + 1});
        pending.push_back({p.x, p.y - 1});
    }
    return true;
}

Logo CopyRect(const Logo& image, Rect rect) {
    Logo block(rect.width, rect.height);
    for (int y = 0; y < block.height(); ++y) {
        for (int x = 0; x < block.width(); ++x) {
            block.set(x, y, image.at(rect.x + x, rect.y + y));
        }
    }
    return block;
}

void Blit(Logo& image, const Logo& block, Point at) {
    // Only the overlap of the block's rectangle and the image is walked; each target pixel maps
    // back to block coordinates by subtracting `at`.
    const Rect target =
        Intersect({at.x, at.y, block.width(), block.height()}, image.width(), image.height());
    for (int y = target.y; y < target.y + target.height; ++y) {
        for (int x = target.x; x < target.x + target.width; ++x) {
            image.set(x, y, block.at(x - at.x, y - at.y));
        }
    }
}

void Invert(Logo& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, static_cast<GreyCode>(3 - image.at(x, y)));
        }
    }
}

void FlipHorizontal(Logo& image) {
    // A copy is read from, because writing in place would mirror already mirrored pixels back on
    // the second half.
    const Logo source = image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, source.at(image.width() - 1 - x, y));
        }
    }
}

void FlipVertical(Logo& image) {
    const Logo source = image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, source.at(x, image.height() - 1 - y));
        }
    }
}

void Shift(Logo& image, int dx, int dy, bool wrap) {
    if (image.isEmpty()) {
        return;
    }
    const Logo source = image;
    const int width = image.width();
    const int height = image.height();
    // Reduced first, so that no shift, however large, overflows `x - dx` below.
    if (wrap) {
        // C++ keeps the sign of the remainder: with width 8, a dx of -9 becomes -1 here.
        dx %= width;
        dy %= height;
    } else {
        dx = std::clamp(dx, -width, width);
        dy = std::clamp(dy, -height, height);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With width 8 and dx 1, x = 0 gives from.x = -1, which the wrap below turns into 7.
            Point from{x - dx, y - dy};
            if (wrap) {
                // Both remainders made non-negative, for shifts of either sign.
                from = {((from.x % width) + width) % width, ((from.y % height) + height) % height};
            }
            image.set(x, y, source.at(from));  // white where `from` lies outside
        }
    }
}

Logo Resized(const Logo& image, int width, int height) {
    // The new image takes the requested size; the old pixels are then copied at the origin, so the
    // overlap is kept and the rest cut off.
    Logo result(width, height);
    Blit(result, image, {0, 0});
    return result;
}

}  // namespace vantrel
