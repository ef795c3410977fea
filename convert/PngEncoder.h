// SPDX-License-Identifier: MIT
// A picture written as a PNG file's bytes, for convert's output named *.png.
#pragma once

#include <cstdint>
#include <vector>

#include "logo/Picture.h"

namespace vantrel::convert {

// The bitmap as an 8-bit RGB PNG. Throws Error when the picture holds no bitmap or libpng fails.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace vantrel::convert
