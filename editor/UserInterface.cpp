// SPDX-License-Identifier: MIT
// The one guard around every click handler.
#include "editor/UserInterface.h"

#include "base/Error.h"

namespace vantrel {

bool RunHandler(UserInterface& ui, const std::function<void()>& handler) {
    const Result<void> result = Attempt(handler);
    if (!result) {
        const Error& error = result.error();
        if (error.details().empty()) {
            ui.errorBox(ErrorBoxText(error.what()));
        } else {
            ui.errorBox(ErrorBoxText(error.what()), error.details());
        }
    }
    return result.ok();
}

}  // namespace vantrel
