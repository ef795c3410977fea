// SPDX-License-Identifier: MIT
// The model of the main window, on the document: the two picture controls, the caption and which
// buttons are enabled. Every window front end draws this one model; the command-line tool works
// on the document alone.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "document/Document.h"
#include "logo/LogoSection.h"
#include "logo/Picture.h"
#include "vantrel/Version.h"

namespace vantrel {

inline constexpr std::string_view kApplicationTitle = "Vantrel";
// The caption while idle, and what Download and Upload return it to.
inline constexpr std::string_view WindowTitle = kWindowTitle;
// The decoder's one report of a block whose header fails the test.
inline constexpr std::string_view kInvalidFormatCaption = "Invalid format !";

// A picture control of the main window: where it sits in the client area, how much of its
// picture it shows (from the picture's top-left corner, unscaled), and the picture itself.
struct PictureControl {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Picture picture;

    bool operator==(const PictureControl&) const = default;
};

// Design places of the two picture controls; their top-left corners become the slots' anchors.
inline constexpr PictureControl kImage1Design{8, 8, kLogoAreaWidth, kLogoAreaHeight, {}};
inline constexpr PictureControl kImage2Design{8, 120, kLogoAreaWidth, kLogoAreaHeight, {}};

// Where a slot's 96 × 92 frame sits in the window: the top-left corner a logo is centred in.
struct Anchor {
    std::uint16_t AnchorTop = 0;
    std::uint16_t AnchorLeft = 0;

    bool operator==(const Anchor&) const = default;
};

class EditorState {
public:
    // The state right after the window has been created from its description, before
    // FormCreate: controls at their design places with no picture, everything else zero.
    EditorState();

    // The logo section and its slots, as every operation leaves them.
    Document document;
    // Each array holds slot 1's entry, then slot 2's: index SlotIndex(slot).
    std::array<Anchor, 2> anchors{};
    std::array<PictureControl, 2> images{};  // Image1, Image2
    std::array<bool, 2> saveBmpEnabled{};    // Button1, Button2
    std::array<bool, 2> loadBmpEnabled{};    // Button7, Button8

    Anchor& anchor(LogoSlot slot) { return anchors[SlotIndex(slot)]; }
    const Anchor& anchor(LogoSlot slot) const { return anchors[SlotIndex(slot)]; }
    PictureControl& image(LogoSlot slot) { return images[SlotIndex(slot)]; }
    const PictureControl& image(LogoSlot slot) const { return images[SlotIndex(slot)]; }

    const std::string& caption() const { return m_caption; }
    // Replaces the caption and tells the listener at once, so that a front end can show each
    // status text while the operation that set it is still running.
    void setCaption(std::string_view text);
    void setCaptionListener(std::function<void(const std::string&)> listener);

private:
    std::string m_caption;
    std::function<void(const std::string&)> m_captionListener;
};

// The window's creation handler: clears the section, gives both controls a white 96 × 92
// bitmap, records the anchors, hides both controls (width 0) and sets the caption to the title.
void FormCreate(EditorState& state);

// Shows the slot's logo as the document holds it: the control gets the logo's picture and size,
// centred on the slot's anchor. Nothing changes while the slot shows no logo.
void ShowSlot(EditorState& state, LogoSlot slot);

// Shows what a decode found: each decoded slot (ShowSlot), and "Invalid format !" in the caption
// for each block that failed the test, slot 1 first.
void ShowDecoded(EditorState& state, const Decoded& decoded);

}  // namespace vantrel
