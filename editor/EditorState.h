// Everything the window shows and the operations act on: the logo section, the two slots'
// bookkeeping and picture controls, the caption and which buttons are enabled. One object per
// running front end; the window only draws it, the command-line tool only reads it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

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

class EditorState {
public:
    // The state right after the window has been created from its description, before
    // FormCreate: controls at their design places with no picture, everything else zero.
    EditorState();

    SectionBuffer section{};
    // Each array holds slot 1's entry, then slot 2's: index SlotIndex(slot).
    std::array<SlotState, 2> slots{};
    std::array<PictureControl, 2> images{};  // Image1, Image2
    std::array<bool, 2> saveBmpEnabled{};    // Button1, Button2
    std::array<bool, 2> loadBmpEnabled{};    // Button7, Button8

    SlotState& slot(LogoSlot slot) { return slots[SlotIndex(slot)]; }
    const SlotState& slot(LogoSlot slot) const { return slots[SlotIndex(slot)]; }
    PictureControl& image(LogoSlot slot) { return images[SlotIndex(slot)]; }
    const PictureControl& image(LogoSlot slot) const { return images[SlotIndex(slot)]; }

    std::uint32_t sectionLength() const { return SectionLength(section, slots); }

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

}  // namespace vantrel
