// SPDX-License-Identifier: MIT
// Start-up state of the editor.
#include "editor/EditorState.h"

#include <optional>
#include <utility>

#include "logo/LogoBlock.h"

namespace vantrel {

// The state before FormCreate runs. Both controls sit at their design places with no picture. Both
// "Load BMP" buttons are enabled and both "Save BMP" buttons are disabled. The anchors stay zero
// and the caption stays empty until FormCreate fills them.
EditorState::EditorState() {
    images = {kImage1Design, kImage2Design};
    loadBmpEnabled = {true, true};
    saveBmpEnabled = {false, false};
}

// The text is stored before the listener is called, so a listener that reads caption() sees the
// new text. With no listener set, the text is only stored.
void EditorState::setCaption(std::string_view text) {
    m_caption = text;
    if (m_captionListener) {
        m_captionListener(m_caption);
    }
}

void EditorState::setCaptionListener(std::function<void(const std::string&)> listener) {
    m_captionListener = std::move(listener);
}

// The order of these steps matters. The white bitmaps take the controls' 96 × 92 design size, and
// the anchors copy the design corners. Both happen before the widths are zeroed. Slot 1 gets
// anchor (top 8, left 8) and slot 2 gets (top 120, left 8).
void FormCreate(EditorState& state) {
    ResetSection(state.document.section);
    for (PictureControl& control : state.images) {
        // Taking the drawing surface of an empty control gives it a white bitmap of its size.
        if (control.picture.kind() == GraphicKind::None) {
            control.picture = Picture::bitmap(control.width, control.height, kWhite);
        }
    }
    for (LogoSlot s : kBothSlots) {
        state.anchor(s).AnchorTop = static_cast<std::uint16_t>(state.image(s).top);
        state.anchor(s).AnchorLeft = static_cast<std::uint16_t>(state.image(s).left);
    }
    // Only the width is zeroed, so the white bitmap and the anchors stay as they were.
    state.image(kStartupSlot).width = 0;
    state.image(kShutdownSlot).width = 0;
    state.setCaption(WindowTitle);
}

namespace {

constexpr int kHalfAreaWidth = kLogoAreaWidth / 2;    // 48
constexpr int kHalfAreaHeight = kLogoAreaHeight / 2;  // 46

}  // namespace

void ShowSlot(EditorState& state, LogoSlot slot) {
    // An empty optional means the slot shows no logo; the control then keeps its picture, size and
    // place.
    const std::optional<Logo>& logo = state.document.shown(slot);
    if (!logo) {
        return;
    }
    const SlotState& sizes = state.document.slot(slot);
    const Anchor& anchor = state.anchor(slot);
    // Truncating halves: an odd size leaves the wider margin on the left and on top.
    PictureControl& control = state.image(slot);
    control.picture = PictureFromLogo(*logo);
    control.width = sizes.LogoWidth;
    control.height = sizes.LogoHeight;
    // Example: a 4 × 2 logo on anchor (8, 8) gives top 8 + 46 − 1 = 53 and left 8 + 48 − 2 = 54. A
    // 95 × 91 logo gives top and left 9.
    control.top = anchor.AnchorTop + kHalfAreaHeight - sizes.LogoHeight / 2;
    control.left = anchor.AnchorLeft + kHalfAreaWidth - sizes.LogoWidth / 2;
}

// A slot that fails does not stop the other from being shown. Success never resets the caption, so
// an earlier "Invalid format !" stays.
void ShowDecoded(EditorState& state, const Decoded& decoded) {
    for (LogoSlot slot : kBothSlots) {
        if (decoded.isValid(slot)) {
            ShowSlot(state, slot);
        } else {
            state.setCaption(kInvalidFormatCaption);
        }
    }
}

}  // namespace vantrel
