// SPDX-License-Identifier: MIT
// A picture as a plain pixel store: a bitmap, or an icon or metafile that has a size only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel {

// A 24-bit colour packed 0x00BBGGRR: red in the low byte, blue in the third.
using Color = std::uint32_t;

inline constexpr Color kInvalidColor = 0xFFFFFFFF;  // what a point outside a picture reads as
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kBlack = 0x00000000;

// The largest picture read, in pixels, whatever its format; a larger one is refused before its
// pixels are allocated.
inline constexpr std::uint64_t kMaxPicturePixels = 64'000'000;
// Picture files longer than this are refused without being read.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

// What a picture holds. Only a bitmap has pixels that can be read and written; an icon or a
// metafile loaded from a file has a size but no drawing surface.
enum class GraphicKind { None, Bitmap, Icon, Metafile };

class Picture {
public:
    // A picture that holds no graphic.
    Picture() = default;

    // A bitmap of width × height pixels, every pixel `fill`. Negative sizes count as 0.
    static Picture bitmap(int width, int height, Color fill = kWhite);
    // An icon or a metafile of the given size: it has no pixels of its own.
    static Picture foreign(GraphicKind kind, int width, int height);

    GraphicKind kind() const { return m_kind; }
    bool isBitmap() const { return m_kind == GraphicKind::Bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The colour of pixel (x, y), (0, 0) being the top-left corner; kInvalidColor outside the
    // bitmap and for a picture that holds no bitmap.
    Color pixel(int x, int y) const;
    // Stores one exact colour; a point outside the bitmap is ignored.
    void setPixel(int x, int y, Color color);

    // Row-major pixels of a bitmap, top row first; empty for other kinds.
    const std::vector<Color>& pixels() const { return m_pixels; }

    bool operator==(const Picture&) const = default;

private:
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    GraphicKind m_kind = GraphicKind::None;
    int m_width = 0;
    int m_height = 0;
    std::vector<Color> m_pixels;
};

}  // namespace vantrel
