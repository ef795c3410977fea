// Load section and Save section: the whole logo section moved between a file and the
// SectionBuffer in one piece.
#include "files/SectionFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "logo/Error.h"
#include "logo/LogoCodec.h"

namespace vantrel {

void LoadSection(EditorState& state, UserInterface& ui) {
    const std::optional<std::string> path = ui.execute(FileDialog::opensec);
    if (!path) {
        return;
    }
    // The file is read whole before the section is touched, so that a failed read leaves the
    // section, the pictures and SectionLength describing the same logos. A file longer than
    // the buffer is refused (EFBIG) rather than cut.
    std::vector<std::uint8_t> bytes;
    if (const int error = ReadWholeFile(*path, kSectionBufferSize, bytes); error != 0) {
        throw Error(IoErrorMessageFor(error, *path));
    }
    if (bytes.size() > state.section.size()) {
        throw Error(IoErrorMessage(EFBIG, true));
    }
    ResetSection(state.section);
    std::copy(bytes.begin(), bytes.end(), state.section.begin());
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
}

void SaveSection(EditorState& state, UserInterface& ui) {
    const std::optional<std::string> path = ui.execute(FileDialog::savesec);
    if (!path) {
        return;
    }
    // SectionLength stays far below the buffer's size; the bound only keeps a broken count
    // from reading past it.
    const std::size_t length = std::min<std::size_t>(state.sectionLength(), state.section.size());
    const std::span<const std::uint8_t> bytes(state.section.data(), length);
    if (const int error = ReplaceFileContents(*path, bytes); error != 0) {
        throw Error(IoErrorMessageFor(error, *path));
    }
}

}  // namespace vantrel
