// SPDX-License-Identifier: MIT
// The one guard around every click handler.
#include "editor/UserInterface.h"

#include "base/Error.h"
#include "base/ScopeGuard.h"

namespace vantrel {

// Attempt turns an exception into a failed Result. The details overload of errorBox is used only
// when the details are non-empty.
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

// m_running refuses a second handler while one runs. The ScopeGuard clears the flag on every way
// out. The return value says only that the handler ran, not whether it succeeded.
bool HandlerGate::run(UserInterface& ui, const std::function<void()>& handler) {
    if (m_running) {
        return false;
    }
    m_running = true;
    const ScopeGuard done([this] { m_running = false; });
    (void)RunHandler(ui, handler);
    return true;
}

// ask and operation each run as a separate gated handler. A failing or cancelled ask leaves path
// empty, so operation is skipped.
void HandlerGate::runWithFile(UserInterface& ui,
                              const std::function<std::optional<std::string>()>& ask,
                              const std::function<void(const std::string&)>& operation,
                              const std::function<void()>& ranOne) {
    if (m_running) {
        return;
    }
    std::optional<std::string> path;
    if (run(ui, [&] { path = ask(); })) {
        ranOne();
    }
    if (path && run(ui, [&] { operation(*path); })) {
        ranOne();
    }
}

}  // namespace vantrel
