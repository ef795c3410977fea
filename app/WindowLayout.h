// SPDX-License-Identifier: MIT
// The main window's layout: its client size, colours, the logo frames and its fonts, as the
// design fixes them for 96 pixels per inch.
#pragma once

#include <QFont>
#include <QRect>
#include <cstdint>

namespace vantrel::app {

inline constexpr int kClientWidth = 281;
inline constexpr int kClientHeight = 240;
inline constexpr std::uint32_t kBackground = 0x00C08000;
inline constexpr std::uint32_t kShutdownGround = 0x009D6A00;
inline constexpr std::uint32_t kStrip = 0x00FFC142;
inline constexpr std::uint32_t kWhiteBgr = 0x00FFFFFF;
// The frames of the two logo areas, one pixel around each 96 × 92 area.
inline constexpr QRect kStartupFrame{7, 7, 98, 94};
inline constexpr QRect kShutdownFrame{7, 119, 98, 94};

// The buttons' and the port list's font: "MS Sans Serif" at 11 pixels where it exists.
QFont DefaultFont();
// The labels' font: Arial bold at `pixelSize` where it exists.
QFont LabelFont(int pixelSize);

}  // namespace vantrel::app
