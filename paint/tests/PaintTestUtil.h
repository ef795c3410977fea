// SPDX-License-Identifier: MIT
// Helpers of the editor model's tests: logos written as rows of grey-code digits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "paint/LogoCanvas.h"
#include "tests/support/LogoRows.h"

namespace vantrel::testing {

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
