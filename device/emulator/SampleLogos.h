// SPDX-License-Identifier: MIT
// The logo section a new emulated device holds: a stylised "V" as the start-up logo and a
// crescent moon as the shut-down logo, each 96 × 92 in all four greys.
#pragma once

#include <cstdint>
#include <vector>

namespace gbp::emulator {

// Two 96 × 92 logo blocks back to back: 2 × (3 + 92 × 24) = 4,422 bytes.
std::vector<std::uint8_t> SampleLogoSection();

}  // namespace gbp::emulator
