// Drawing on a logo image: the shapes of the tools and the whole-logo actions. Pure functions;
// points outside the image are clipped, never written.
#pragma once

#include "paint/LogoImage.h"

namespace vantrel {

// Far enough outside any logo for a drag beyond the canvas, near enough that a line from the
// image to it stays short. Shape corners are clamped to ±kPointLimit before drawing.
inline constexpr int kPointLimit = 1024;
Point ClampPoint(Point p);

// A Bresenham line from a to b, both ends included.
void DrawLine(LogoImage& image, Point a, Point b, GreyCode code);
// The rectangle spanned by two corners, both included: its outline, or all of it.
void DrawRectangle(LogoImage& image, Point a, Point b, GreyCode code, bool filled);
// Every pixel of `rect` inside the image.
void FillRect(LogoImage& image, Rect rect, GreyCode code);
// Gives the 4-connected region of equal codes around `seed` the code. Returns whether any
// pixel changed (not when the seed is outside or already has the code).
bool FloodFill(LogoImage& image, Point seed, GreyCode code);

// The pixels of `rect` as an image of its size; parts outside `image` read as white.
LogoImage CopyRect(const LogoImage& image, Rect rect);
// Draws `block` with its top-left corner at `at`; what falls outside `image` is dropped.
void Blit(LogoImage& image, const LogoImage& block, Point at);

// Every code c becomes 3 − c: black and white swap, and so do the two greys.
void Invert(LogoImage& image);
void FlipHorizontal(LogoImage& image);
void FlipVertical(LogoImage& image);
// Moves every pixel by (dx, dy). With `wrap`, what leaves one edge comes in at the opposite
// one; without, the uncovered edge becomes white.
void Shift(LogoImage& image, int dx, int dy, bool wrap);
// The image at a new size, anchored at the top-left corner: cut off, or widened with white.
LogoImage Resized(const LogoImage& image, int width, int height);

}  // namespace vantrel
