// SPDX-License-Identifier: MIT
// The main window's description: its size, colours, graphic elements in drawing order and the
// controls in tab order, all in pixels of the client area at 96 pixels per inch.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel::win32 {

// Colours are 0x00BBGGRR, as GDI's COLORREF takes them.
inline constexpr std::uint32_t kBackground = 0x00C08000;
inline constexpr std::uint32_t kShutdownGround = 0x009D6A00;
inline constexpr std::uint32_t kStrip = 0x00FFC142;
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kBlack = 0x00000000;
inline constexpr std::uint32_t kEtchShadow = 0x00808080;
inline constexpr std::uint32_t kEtchHighlight = 0x00FFFFFF;

inline constexpr int kClientWidth = 281;
inline constexpr int kClientHeight = 240;
inline constexpr int kDesignDpi = 96;

struct DesignRect {
    int left;
    int top;
    int width;
    int height;
};

enum class ElementKind { Rectangle, RoundRect, Label, Picture, Bevel };

struct Element {
    const char* name;
    ElementKind kind;
    DesignRect place;
    std::uint32_t fill;   // shapes only
    const wchar_t* text;  // labels only
    int fontHeight;       // labels only: character height in pixels
    int slot;             // pictures only: 0 for Image1, 1 for Image2
};

// Drawn in this order: a later element covers an earlier one.
inline constexpr std::array<Element, 13> kElements{{
    {"Shape3", ElementKind::Rectangle, {0, 110, 193, 112}, kShutdownGround, nullptr, 0, 0},
    {"Shape7", ElementKind::RoundRect, {0, 110, 193, 20}, kStrip, nullptr, 0, 0},
    {"Label3", ElementKind::Label, {107, 111, 83, 19}, 0, L"Shut down", 16, 0},
    {"Shape2", ElementKind::RoundRect, {0, 0, 193, 20}, kStrip, nullptr, 0, 0},
    {"Label2", ElementKind::Label, {107, 1, 61, 19}, 0, L"Start-up", 16, 0},
    {"Shape6", ElementKind::Rectangle, {7, 119, 98, 94}, kWhite, nullptr, 0, 0},
    {"Shape5", ElementKind::Rectangle, {7, 7, 98, 94}, kWhite, nullptr, 0, 0},
    {"Shape4", ElementKind::Rectangle, {0, 221, 193, 19}, kStrip, nullptr, 0, 0},
    {"Image1", ElementKind::Picture, {8, 8, 96, 92}, 0, nullptr, 0, 0},
    {"Image2", ElementKind::Picture, {8, 120, 96, 92}, 0, nullptr, 0, 1},
    {"Label1", ElementKind::Label, {5, 223, 182, 15}, 0, L"Vantrel \u2013 logo editor", 12, 0},
    // Only the left edge of its outline, at x = 192, lies inside the client area.
    {"Shape1", ElementKind::Rectangle, {192, -1, 90, 242}, kWhite, nullptr, 0, 0},
    {"Bevel1", ElementKind::Bevel, {199, 182, 78, 9}, 0, nullptr, 0, 0},
}};

// Control identifiers: the design's button numbers, clear of IDOK and IDCANCEL.
enum ControlId : int {
    kButton1 = 1001,   // Save BMP, slot 1
    kButton2 = 1002,   // Save BMP, slot 2
    kButton7 = 1007,   // Load BMP, slot 1
    kButton8 = 1008,   // Load BMP, slot 2
    kButton11 = 1011,  // Download
    kButton12 = 1012,  // Upload
    kButton13 = 1013,  // Save section
    kButton14 = 1014,  // Load section
    kRadioGroup1 = 1100,
    kFirstPortItem = 1101,  // COM1; COM6 is kFirstPortItem + 5
};

struct ButtonDesign {
    ControlId id;
    const wchar_t* caption;
    DesignRect place;
};

inline constexpr DesignRect kRadioGroupPlace{201, 2, 73, 121};
inline constexpr int kPortCount = 6;
inline constexpr int kSelectedPortAtStart = 3;  // COM4
// The radio group's place in the tab order: after the first five buttons.
inline constexpr std::size_t kRadioGroupTabPosition = 5;

// In tab order, the radio group left out (it comes after the fifth).
inline constexpr std::array<ButtonDesign, 8> kButtons{{
    {kButton11, L"Download", {201, 127, 72, 25}},
    {kButton7, L"Load BMP", {116, 58, 67, 20}},
    {kButton8, L"Load BMP", {116, 170, 67, 20}},
    {kButton1, L"Save BMP", {116, 78, 67, 20}},
    {kButton2, L"Save BMP", {116, 190, 67, 20}},
    {kButton12, L"Upload", {201, 153, 72, 25}},
    {kButton13, L"Save section", {201, 212, 72, 25}},
    {kButton14, L"Load section", {201, 186, 72, 25}},
}};

// The default font of the buttons and the radio group: "MS Sans Serif", 11 pixels high.
inline constexpr const wchar_t* kDefaultFontFace = L"MS Sans Serif";
inline constexpr int kDefaultFontHeight = 11;
inline constexpr const wchar_t* kLabelFontFace = L"Arial";

}  // namespace vantrel::win32
