// SPDX-License-Identifier: MIT
// Row-by-row area reduction in linear light.
#include "convert/Reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "convert/GreyPlane.h"

namespace vantrel::convert {

namespace {

const std::array<float, 256>& LightOf() {
    // The 256 linear values are computed once, on the first call, so that each channel is a table
    // lookup rather than a pow.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            values[static_cast<std::size_t>(i)] = SrgbToLinear(static_cast<float>(i) / 255.0f);
        }
        return values;
    }();
    return table;
}

// Where source pixel i (of `from`) starts on an axis of `to` output pixels, in output units.
double Edge(int i, int from, int to) {
    // For 1000 source pixels going to 384, pixel 3 starts at 3 × 384 / 1000 = 1.152.
    return double(i) * to / from;
}

}  // namespace

ReducedSize ReducedSizeFor(int width, int height, int side) {
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    double scale = 1;
    // A `side` of 0 or less leaves the scale at 1, which skips the pixel cap as well.
    if (side > 0) {
        // The shorter side is brought to `side`, never enlarged. A 6000 × 4000 picture with side
        // 384 gets scale 0.096 and comes out 576 × 384.
        scale = std::min(1.0, double(side) / std::min(width, height));
        // Very long, thin pictures are capped by pixel count instead. For 100000 × 400 at side
        // 384, 0.96² × 40M exceeds 4M, so the scale becomes √0.1 ≈ 0.316, giving 31623 × 126.
        if (double(pixels) * scale * scale > double(kMaxReducedPixels)) {
            scale = std::sqrt(double(kMaxReducedPixels) / double(pixels));
        }
    }
    if (scale >= 1) {
        return {width, height};
    }
    // The clamp keeps each side between 1 and its original size.
    return {std::clamp(static_cast<int>(std::lround(width * scale)), 1, width),
            std::clamp(static_cast<int>(std::lround(height * scale)), 1, height)};
}

RowReducer::RowReducer(int width, int height, int side) : m_width(width), m_height(height) {
    const ReducedSize size = ReducedSizeFor(width, height, side);
    m_image.width = size.width;
    m_image.height = size.height;
    // The image counts as reduced if either side shrank; the other side may keep its size.
    m_reduces = size.width < width || size.height < height;
    if (!m_reduces) {
        // When not reducing, no precomputation is needed, and addRow copies rows straight in.
        return;  // the image is allocated at the first row
    }
    m_image.rgba.resize(m_image.pixelCount() * 4);
    const auto outWidth = static_cast<std::size_t>(m_image.width);
    m_column.resize(static_cast<std::size_t>(width));
    m_share.resize(static_cast<std::size_t>(width));
    m_columnWeight.assign(outWidth, 0);
    // Each source column is at most one output column wide here, so it falls into at most two.
    // Going from 5 columns to 2, column 2 spans 0.8 to 1.2: output column 0 gets share 0.5 and
    // column 1 gets the other 0.5.
    for (int x = 0; x < width; ++x) {
        const double a = Edge(x, width, m_image.width);
        const double b = Edge(x + 1, width, m_image.width);
        // The min keeps the column in range should rounding put `a` on the last edge.
        const int column = std::min(static_cast<int>(a), m_image.width - 1);
        const double inFirst = std::min(b, column + 1.0) - a;
        m_column[std::size_t(x)] = column;
        m_share[std::size_t(x)] = static_cast<float>(inFirst / (b - a));
        // m_columnWeight totals the shares each output column receives, which emitRow divides by.
        // In the 5-to-2 example, output column 0 receives 1 + 1 + 0.5 = 2.5.
        m_columnWeight[std::size_t(column)] += m_share[std::size_t(x)];
        if (column + 1 < m_image.width) {
            m_columnWeight[std::size_t(column) + 1] += 1 - m_share[std::size_t(x)];
        }
    }
    m_narrow.assign(outWidth * 3, 0);
    m_sums[0].assign(outWidth * 3, 0);
    m_sums[1].assign(outWidth * 3, 0);
    m_rowWeight.assign(static_cast<std::size_t>(m_image.height), 0);
}

void RowReducer::addRow(const std::uint8_t* rgba) {
    // Rows beyond the picture's height are ignored.
    if (m_row >= m_height) {
        return;
    }
    if (!m_reduces) {
        // The unreduced image is allocated at its first row.
        if (m_image.rgba.empty()) {
            m_image.rgba.resize(m_image.pixelCount() * 4);
        }
        const auto bytes = static_cast<std::size_t>(m_width) * 4;
        std::memcpy(m_image.rgba.data() + static_cast<std::size_t>(m_row) * bytes, rgba, bytes);
        ++m_row;
        return;
    }
    const std::array<float, 256>& light = LightOf();
    std::fill(m_narrow.begin(), m_narrow.end(), 0.0f);
    const int lastColumn = m_image.width - 1;
    for (int x = 0; x < m_width; ++x, rgba += 4) {
        const std::uint8_t alpha = rgba[3];
        const std::size_t column = static_cast<std::size_t>(m_column[std::size_t(x)]);
        const float share = m_share[std::size_t(x)];
        for (std::size_t c = 0; c < 3; ++c) {
            // A pixel that is not opaque is laid on white in its encoded values before being
            // turned into linear light.
            const float value = light[alpha == 255 ? rgba[c] : OnWhite(rgba[c], alpha)];
            m_narrow[column * 3 + c] += value * share;
            // What a straddling column does not give to its first output column goes to the next.
            if (share < 1 && static_cast<int>(column) < lastColumn) {
                m_narrow[column * 3 + 3 + c] += value * (1 - share);
            }
        }
    }
    // This source row's span in output rows, and the share of it in the first.
    const double a = Edge(m_row, m_height, m_image.height);
    const double b = Edge(m_row + 1, m_height, m_image.height);
    const int row = std::min(static_cast<int>(a), m_image.height - 1);
    const double inFirst = std::min(b, row + 1.0) - a;
    const auto weightFirst = static_cast<float>(inFirst);
    const auto weightNext = static_cast<float>(b - a - inFirst);
    for (std::size_t i = 0; i < m_narrow.size(); ++i) {
        m_sums[0][i] += m_narrow[i] * weightFirst;
        m_sums[1][i] += m_narrow[i] * weightNext;
    }
    m_rowWeight[std::size_t(row)] += weightFirst;
    if (row + 1 < m_image.height) {
        m_rowWeight[std::size_t(row) + 1] += weightNext;
    }
    ++m_row;
    // The output row is complete once a source row reaches its lower edge.
    if (b >= row + 1.0 || m_row == m_height) {
        emitRow(row);
        std::swap(m_sums[0], m_sums[1]);
        std::fill(m_sums[1].begin(), m_sums[1].end(), 0.0f);
    }
}

void RowReducer::emitRow(int row) {
    const float rowWeight = m_rowWeight[std::size_t(row)];
    std::uint8_t* out =
        m_image.rgba.data() + static_cast<std::size_t>(row) * std::size_t(m_image.width) * 4;
    for (std::size_t x = 0; x < std::size_t(m_image.width); ++x, out += 4) {
        // Dividing by row weight × column weight turns the sums into an average. An output pixel
        // that received no weight comes out white.
        const float weight = rowWeight * m_columnWeight[x];
        for (std::size_t c = 0; c < 3; ++c) {
            const float value = weight > 0 ? m_sums[0][x * 3 + c] / weight : 1.0f;
            // The average is clamped to 0..1, encoded back to sRGB and rounded to 0..255.
            out[c] = static_cast<std::uint8_t>(
                std::lround(255.0f * LinearToSrgb(std::clamp(value, 0.0f, 1.0f))));
        }
        out[3] = 255;
    }
}

RgbaImage RowReducer::finish() {
    // Resizing makes the image full size even if fewer than `height` rows were added; the missing
    // bytes are 0.
    m_image.rgba.resize(m_image.pixelCount() * 4);
    return std::move(m_image);
}

RgbaImage ReducedPicture(const RgbaImage& image, int side) {
    // An image without a valid size and buffer is returned unchanged.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != image.pixelCount() * 4) {
        return image;
    }
    RowReducer reducer(image.width, image.height, side);
    if (!reducer.reduces()) {
        return image;
    }
    for (int y = 0; y < image.height; ++y) {
        reducer.addRow(image.rgba.data() +
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4);
    }
    RgbaImage reduced = reducer.finish();
    // An image that already carries an original size keeps it; otherwise its own size becomes the
    // original.
    reduced.pictureWidth = image.pictureWidth > 0 ? image.pictureWidth : image.width;
    reduced.pictureHeight = image.pictureHeight > 0 ? image.pictureHeight : image.height;
    return reduced;
}

}  // namespace vantrel::convert
