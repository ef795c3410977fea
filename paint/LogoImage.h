// A logo as the device holds it: a width × height grid of grey codes, with its conversions to
// and from the window's pictures.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"
#include "logo/Picture.h"

namespace vantrel {

// The largest logo a slot holds: the slot's frame.
inline constexpr int kMaxLogoWidth = kLogoAreaWidth;
inline constexpr int kMaxLogoHeight = kLogoAreaHeight;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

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

class LogoImage {
public:
    // A 0 × 0 image: what an empty slot hands over.
    LogoImage() = default;
    // width × height pixels of `fill`; sizes are clamped to 0..kMaxLogoWidth/Height and codes
    // to their two low bits, so that no size from outside can make a larger grid.
    LogoImage(int width, int height, GreyCode fill = kWhiteCode);
    // Row-major codes, top row first. Missing codes read as white; surplus ones are ignored.
    LogoImage(int width, int height, std::span<const GreyCode> codes);

    // The top-left kMaxLogoWidth × kMaxLogoHeight of a bitmap, each colour mapped as the logo
    // encoder maps it (ColorToGreyCode), so that the editor shows what the device would get.
    // A picture without pixels gives an empty image.
    static LogoImage fromPicture(const Picture& picture);
    // A bitmap in the four GreyPalette colours.
    Picture toPicture() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    bool contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }

    // The code at p; white outside the image.
    GreyCode at(Point p) const;
    GreyCode at(int x, int y) const { return at(Point{x, y}); }
    // A point outside the image is ignored.
    void set(Point p, GreyCode code);
    void set(int x, int y, GreyCode code) { set(Point{x, y}, code); }

    const std::vector<GreyCode>& codes() const { return m_codes; }

    bool operator==(const LogoImage&) const = default;

private:
    std::size_t index(Point p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(p.x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<GreyCode> m_codes;
};

// The grey code whose palette colour is nearest to `color` (0x00BBGGRR) in RGB space; ties go
// to the darker grey. For pictures taken from other programs, where the encoder's thresholds on
// the packed value would turn most colours black or white.
GreyCode NearestGrey(Color color);

}  // namespace vantrel
