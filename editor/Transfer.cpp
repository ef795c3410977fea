// SPDX-License-Identifier: MIT
// The window's Download and Upload: each step in the caption, each failure in an "Error" box.
#include "editor/Transfer.h"

#include <string>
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
            ShowFailure(ui, error.withDetails(
                                error.details().empty() ? kept : error.details() + "\n" + kept));
        };
        result = Upload(state.document, port, shown, events);
        if (result.decoded) {
            ShowDecoded(state, *result.decoded);
        }
    });
    return result;
}

}  // namespace vantrel
