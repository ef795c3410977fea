// The window's Download and Upload: each step in the caption, each failure in an "Error" box.
#include "editor/Transfer.h"

namespace vantrel {
namespace {

constexpr const char* kErrorTitle = "Error";

// Returns the caption to WindowTitle when the operation ends, however it ends.
class TitleOnExit {
public:
    explicit TitleOnExit(EditorState& state) : m_state(state) {}
    ~TitleOnExit() {
        try {
            m_state.setCaption(WindowTitle);
        } catch (...) {
            // A caption listener that fails must not turn an unwinding into termination.
        }
    }
    TitleOnExit(const TitleOnExit&) = delete;
    TitleOnExit& operator=(const TitleOnExit&) = delete;

private:
    EditorState& m_state;
};

TransferEvents ShownEvents(EditorState& state, UserInterface& ui) {
    TransferEvents events;
    events.step = [&state](TransferStep step) { state.setCaption(TransferStepText(step)); };
    events.failed = [&ui](const Error& error) { ui.messageBox(error.what(), kErrorTitle); };
    return events;
}

}  // namespace

void Download(EditorState& state, UserInterface& ui, const DevicePort& port) {
    TitleOnExit title(state);
    const Result<Decoded> decoded = Download(state.document, port, ShownEvents(state, ui));
    if (decoded) {
        ShowDecoded(state, *decoded);
        state.saveBmpEnabled = {true, true};
    }
}

UploadResult Upload(EditorState& state, UserInterface& ui, const DevicePort& port,
                    const UploadOptions& options) {
    TitleOnExit title(state);
    UploadResult result = Upload(state.document, port, options, ShownEvents(state, ui));
    if (result.decoded) {
        ShowDecoded(state, *result.decoded);
    }
    return result;
}

}  // namespace vantrel
