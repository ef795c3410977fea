// SPDX-License-Identifier: MIT
// Logos written as rows of grey-code digits, so that a test shows its pictures.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "logo/Logo.h"

namespace vantrel::testing {

// Rows of '0'..'3', top row first, all of one length.
inline Logo LogoRows(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    Logo image(width, height);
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
inline std::vector<std::string> Rows(const Logo& image) {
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
    return Rows(LogoRows(rows));
}

}  // namespace vantrel::testing
