// The window's Download and Upload: each step in the caption, each failure in an "Error" box.
#include "editor/Transfer.h"

#include <utility>

namespace vantrel {
namespace {

constexpr const char* kErrorTitle = "Error";

// Runs `operation`, then returns the caption to WindowTitle however it ended; a failure goes
// on to the caller's guard once the title is back.
template <typename Operation>
void WithTitleAfter(EditorState& state, Operation&& operation) {
    Result<void> done = Attempt(operation);
    state.setCaption(WindowTitle);
    std::move(done).take();
}

TransferEvents ShownEvents(EditorState& state, UserInterface& ui) {
    TransferEvents events;
    events.step = [&state](TransferStep step) { state.setCaption(TransferStepText(step)); };
    events.failed = [&ui](const Error& error) { ui.messageBox(error.what(), kErrorTitle); };
    return events;
}

}  // namespace

void Download(EditorState& state, UserInterface& ui, const DevicePort& port) {
    WithTitleAfter(state, [&] {
        const Result<Decoded> decoded = Download(state.document, port, ShownEvents(state, ui));
        if (decoded) {
            ShowDecoded(state, *decoded);
            state.saveBmpEnabled = {true, true};
        }
    });
}

UploadResult Upload(EditorState& state, UserInterface& ui, const DevicePort& port,
                    const UploadOptions& options) {
    UploadResult result;
    WithTitleAfter(state, [&] {
        result = Upload(state.document, port, options, ShownEvents(state, ui));
        if (result.decoded) {
            ShowDecoded(state, *result.decoded);
        }
    });
    return result;
}

}  // namespace vantrel
