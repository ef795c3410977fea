// SPDX-License-Identifier: MIT
// Reduces a picture while it is decoded, row by row, so that a large picture never has to be
// held whole: each pixel laid on white, then averaged in linear light over each output pixel's
// share of the picture, as the logo's own resampling does.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/RgbaImage.h"

namespace vantrel::convert {

// The pixels a reduced picture keeps at most, whatever its shape.
inline constexpr std::uint64_t kMaxReducedPixels = 4'000'000;

// Transparency laid on white in the picture's own encoded values, as viewers show it: the
// channel `value` at `alpha`.
inline std::uint8_t OnWhite(std::uint8_t value, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

struct ReducedSize {
    int width = 0;
    int height = 0;
};

// The size a width × height picture (both positive) comes down to for `side`, as RowReducer
// describes: its own size when it is already within.
ReducedSize ReducedSizeFor(int width, int height, int side);

class RowReducer {
public:
    // For a width × height picture (both positive) whose shorter side is to come down to
    // `side` pixels, and its pixel count to kMaxReducedPixels; a picture already within both
    // is kept as it is, transparency included. `side` 0 keeps every picture as it is.
    RowReducer(int width, int height, int side);

    // Whether the picture is reduced, and the size it comes out at.
    bool reduces() const { return m_reduces; }
    int outputWidth() const { return m_image.width; }
    int outputHeight() const { return m_image.height; }

    // The next row of the picture, top first: `width` pixels of R, G, B, A.
    void addRow(const std::uint8_t* rgba);

    // The picture, once all its rows were added; opaque when reduced.
    RgbaImage finish();

private:
    void emitRow(int row);

    int m_width;
    int m_height;
    bool m_reduces = false;
    int m_row = 0;  // rows added so far
    RgbaImage m_image;
    // Per source column: its output column and the share of it that falls there; the rest
    // falls into the next one.
    std::vector<int> m_column;
    std::vector<float> m_share;
    std::vector<float> m_narrow;     // the current source row at the output's width, R G B
    std::vector<float> m_sums[2];    // the output row being filled and the next, R G B
    std::vector<float> m_rowWeight;  // per output row, the source rows' weight it received
    std::vector<float> m_columnWeight;
};

// `image` as a RowReducer for `side` gives it.
RgbaImage ReducedPicture(const RgbaImage& image, int side);

}  // namespace vantrel::convert
