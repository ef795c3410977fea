// SPDX-License-Identifier: MIT
// A logo: a grid of at most 96 × 92 grey codes, the one form every part of Vantrel hands a
// logo on in (the block codec, the converter, the editor).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "logo/Picture.h"

namespace vantrel {

// The largest logo: what a block's header admits, and the frame a slot shows it in.
inline constexpr int kMaxLogoWidth = 96;
inline constexpr int kMaxLogoHeight = 92;

// 0 black, 1 dark grey, 2 light grey, 3 white: an index into GreyPalette.
using GreyCode = std::uint8_t;
inline constexpr GreyCode kBlackCode = 0;
inline constexpr GreyCode kDarkGreyCode = 1;
inline constexpr GreyCode kLightGreyCode = 2;
inline constexpr GreyCode kWhiteCode = 3;

// Grey code to display colour.
inline constexpr std::array<Color, 4> GreyPalette = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

class Logo {
public:
    // A 0 × 0 image: what an empty slot hands over.
    Logo() = default;
    // width × height pixels of `fill`; sizes are clamped to 0..kMaxLogoWidth/Height and codes
    // to their two low bits, so that no size from outside can make a larger grid. A logo may be
    // empty in one direction only (a block's header of width 0 and height 50 is valid).
    Logo(int width, int height, GreyCode fill = kWhiteCode);
    // Row-major codes, top row first. Missing codes read as white; surplus ones are ignored.
    Logo(int width, int height, std::span<const GreyCode> codes);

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

    bool operator==(const Logo&) const = default;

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
