// SPDX-License-Identifier: MIT
// Points of the start window that only the right colours, outlines and drawing order give,
// shared by the offscreen grab and the screenshot under a real X server.
#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <vector>

namespace vantrel::testing {

namespace colours {
// Each colour carries a full alpha byte because every comparison forces the alpha of the read
// pixel to 0xFF first, so a match depends on red, green and blue alone, whatever alpha the image
// holds.
constexpr QRgb kBackground = 0xFF0080C0;  // 0x00C08000 as the screen shows it
constexpr QRgb kShutdownGround = 0xFF006A9D;
constexpr QRgb kStrip = 0xFF42C1FF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kDarkGrey = 0xFF808080;
constexpr QRgb kLightGrey = 0xFFC0C0C0;
}  // namespace colours

using namespace colours;

// One point to check, with x and y measured from the top-left corner of the window's client area,
// the colour it must have, and a label that is printed when it differs.
struct Probe {
    int x;
    int y;
    QRgb colour;
    const char* what;
};

// Adds `origin` to each probe, so one list serves a grab that starts at the client area (the
// default origin 0, 0) and a full-screen capture where the origin is the found window corner. Each
// mismatch is a non-fatal expectation, so every wrong probe is reported in one run.
inline void ExpectPixels(const QImage& image, const std::vector<Probe>& probes,
                         QPoint origin = {}) {
    for (const Probe& probe : probes) {
        EXPECT_EQ(image.pixel(origin.x() + probe.x, origin.y() + probe.y) | 0xFF000000,
                  probe.colour)
            << probe.what << " at " << probe.x << ", " << probe.y;
    }
}

// Many points sit where a wrong drawing order would change the colour: (192, 5) is black only if
// the control column is drawn after the heading strip, and (50, 119) only if the frame edge is
// drawn over the ground.
inline const std::vector<Probe> kStartProbes = {
    {150, 40, kBackground, "window background"},
    {3, 105, kBackground, "background between the halves"},
    {191, 10, kStrip, "start-up heading strip"},
    {191, 120, kStrip, "shut-down heading strip"},
    {3, 14, kStrip, "start-up heading strip beside the frame"},
    {0, 0, kBackground, "rounded corner of the start-up strip"},
    {108, 140, kShutdownGround, "ground of the shut-down half"},
    {0, 150, kBlack, "outline of the shut-down ground"},
    {7, 50, kBlack, "left edge of the start-up frame"},
    {104, 50, kBlack, "right edge of the start-up frame"},
    {50, 7, kBlack, "top edge of the start-up frame"},
    {50, 100, kBlack, "bottom edge of the start-up frame"},
    {8, 8, kWhite, "empty start-up logo area"},
    {103, 99, kWhite, "empty start-up logo area"},
    {7, 150, kBlack, "left edge of the shut-down frame"},
    {50, 119, kBlack, "top edge of the shut-down frame, over the ground"},
    {50, 212, kBlack, "bottom edge of the shut-down frame"},
    {50, 160, kWhite, "empty shut-down logo area"},
    {190, 230, kStrip, "footer strip"},
    {100, 221, kBlack, "footer outline over the ground's bottom edge"},
    {192, 50, kBlack, "left edge of the control column"},
    {192, 5, kBlack, "control column over the heading strip"},
    {195, 5, kWhite, "control column"},
    {278, 235, kWhite, "control column, bottom right"},
    {230, 182, kDarkGrey, "etched line"},
};

}  // namespace vantrel::testing
