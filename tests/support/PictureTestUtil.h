// SPDX-License-Identifier: MIT
// Helpers for the picture tests: pixel-by-pixel comparison that names the first difference, and
// throw-away folders for files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Error.h"
#include "logo/Picture.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {

// Size and kind are compared first, and pixels only after that, row by row from the top. So the
// message names either the size mismatch or the first pixel that differs, and pixel() is only read
// at coordinates both pictures have.
inline ::testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected,
                                             int tolerance = 0) {
    if (actual.kind() != expected.kind() || actual.width() != expected.width() ||
        actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "picture is " << actual.width() << " x " << actual.height() << " of kind "
               << static_cast<int>(actual.kind()) << ", expected " << expected.width() << " x "
               << expected.height() << " of kind " << static_cast<int>(expected.kind());
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const Color a = actual.pixel(x, y);
            const Color e = expected.pixel(x, y);
            bool close = true;
            // Each of the four bytes of a Color is compared on its own. With tolerance 2,
            // 0x00102030 against 0x00102033 fails because the lowest byte differs by 3, while
            // 0x00102032 passes.
            for (int shift = 0; shift < 32; shift += 8) {
                const int da = static_cast<int>((a >> shift) & 0xFF);
                const int de = static_cast<int>((e >> shift) & 0xFF);
                close = close && std::abs(da - de) <= tolerance;
            }
            if (!close) {
                // Only the first differing pixel is reported; the scan stops there.
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                                     << std::hex << a << ", expected 0x" << e;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The message of the Error that `action` throws, or a note that it threw none.
inline std::string ErrorMessageOf(const std::function<void()>& action) {
    // Only Error is caught; any other exception propagates to the caller.
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    // Reached only when the action returned without throwing.
    return "(no error)";
}

}  // namespace vantrel::testing
