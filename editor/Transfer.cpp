// The window's Download and Upload: each step in the caption, each failure in an "Error" box.
#include "editor/Transfer.h"

#include <string>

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

// The "Error" box of a failure, its reason as the box's details.
void ShowFailure(UserInterface& ui, const Error& error) {
    if (error.details().empty()) {
        ui.messageBox(error.what(), kErrorTitle);
    } else {
        ui.messageBox(error.what(), kErrorTitle, error.details());
    }
}

TransferEvents ShownEvents(EditorState& state, UserInterface& ui) {
    TransferEvents events;
    events.step = [&state](TransferStep step) { state.setCaption(TransferStepText(step)); };
    events.failed = [&ui](const Error& error) { ShowFailure(ui, error); };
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
    // A failure past the erase names the backup that holds what the entry held.
    std::string backupPath;
    UploadOptions shown = options;
    shown.beforeErase = [&](const std::string& path) {
        backupPath = path;
        if (options.beforeErase) {
            options.beforeErase(path);
        }
    };
    TransferEvents events = ShownEvents(state, ui);
    events.failed = [&](const Error& error) {
        if (backupPath.empty()) {
            ShowFailure(ui, error);
            return;
        }
        const std::string kept = "The device's previous section is in " + backupPath + ".";
        ShowFailure(
            ui, error.withDetails(error.details().empty() ? kept : error.details() + "\n" + kept));
    };
    UploadResult result = Upload(state.document, port, shown, events);
    if (result.decoded) {
        ShowDecoded(state, *result.decoded);
    }
    return result;
}

}  // namespace vantrel
