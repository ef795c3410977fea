// Start-up state of the editor.
#include "editor/EditorState.h"

#include <utility>

namespace vantrel {

EditorState::EditorState() {
    images = {kImage1Design, kImage2Design};
    loadBmpEnabled = {true, true};
    saveBmpEnabled = {false, false};
}

void EditorState::setCaption(std::string_view text) {
    m_caption = text;
    if (m_captionListener) {
        m_captionListener(m_caption);
    }
}

void EditorState::setCaptionListener(std::function<void(const std::string&)> listener) {
    m_captionListener = std::move(listener);
}

void FormCreate(EditorState& state) {
    ResetSection(state.section);
    for (PictureControl& control : state.images) {
        // Taking the drawing surface of an empty control gives it a white bitmap of its size.
        if (control.picture.kind() == GraphicKind::None) {
            control.picture = Picture::bitmap(control.width, control.height, kWhite);
        }
    }
    for (LogoSlot s : kBothSlots) {
        state.slot(s).AnchorTop = static_cast<std::uint16_t>(state.image(s).top);
        state.slot(s).AnchorLeft = static_cast<std::uint16_t>(state.image(s).left);
    }
    state.image(kStartupSlot).width = 0;
    state.image(kShutdownSlot).width = 0;
    state.setCaption(WindowTitle);
}

}  // namespace vantrel
