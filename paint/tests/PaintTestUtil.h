// Helpers of the editor model's tests: logos written as rows of grey-code digits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "paint/LogoCanvas.h"

namespace vantrel::testing {

// Rows of '0'..'3', top row first, all of one length.
inline LogoImage Logo(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    LogoImage image(width, height);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            image.set(x, y, static_cast<GreyCode>(row[static_cast<std::size_t>(x)] - '0'));
        }
        ++y;
    }
    return image;
}

// The image as rows of digits, so that a failure shows the picture.
inline std::vector<std::string> Rows(const LogoImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            row += static_cast<char>('0' + image.at(x, y));
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> Rows(std::initializer_list<std::string_view> rows) {
    return Rows(Logo(rows));
}

// One mouse stroke through `points` with the canvas's current tool.
inline void Drag(LogoCanvas& canvas, std::vector<Point> points,
                 MouseButton button = MouseButton::Left) {
    canvas.beginStroke(points.front(), button);
    for (std::size_t i = 1; i < points.size(); ++i) {
        canvas.extendStroke(points[i]);
    }
    canvas.endStroke();
}

}  // namespace vantrel::testing
