// SPDX-License-Identifier: MIT
// Drawing on a logo image: the shapes of the tools and the whole-logo actions. Pure functions;
// points outside the image are clipped, never written.
#pragma once

#include "paint/Rect.h"

namespace vantrel {

// Far enough outside any logo for a drag beyond the canvas, near enough that a line from the
// image to it stays short. Shape corners are clamped to ±kPointLimit before drawing.
inline constexpr int kPointLimit = 1024;
Point ClampPoint(Point p);

// A Bresenham line from a to b, both ends included.
void DrawLine(Logo& image, Point a, Point b, GreyCode code);
// The rectangle spanned by two corners, both included: its outline, or all of it.
void DrawRectangle(Logo& image, Point a, Point b, GreyCode code, bool filled);
// Every pixel of `rect` inside the image.
void FillRect(Logo& image, Rect rect, GreyCode code);
// Gives the 4-connected region of equal codes around `seed` the code. Returns whether any
// pixel changed (not when the seed is outside or already has the code).
bool FloodFill(Logo& image, Point seed, GreyCode code);

// The pixels of `rect` as an image of its size; parts outside `image` read as white.
Logo CopyRect(const Logo& image, Rect rect);
// Draws `block` with its top-left corner at `at`; what falls outside `image` is dropped.
void Blit(Logo& image, const Logo& block, Point at);

// Every code c becomes 3 − c: black and white swap, and so do the two greys.
void Invert(Logo& image);
void FlipHorizontal(Logo& image);
void FlipVertical(Logo& image);
// Moves every pixel by (dx, dy). With `wrap`, what leaves one edge comes in at the opposite
// one; without, the uncovered edge becomes white.
void Shift(Logo& image, int dx, int dy, bool wrap);
// The image at a new size, anchored at the top-left corner: cut off, or widened with white.
Logo Resized(const Logo& image, int width, int height);

}  // namespace vantrel
