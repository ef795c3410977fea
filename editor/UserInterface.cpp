// The one guard around every click handler.
#include "editor/UserInterface.h"

#include "base/Error.h"

namespace vantrel {

bool RunHandler(UserInterface& ui, const std::function<void()>& handler) {
    const Result<void> result = Attempt(handler);
    if (!result) {
        ui.errorBox(ErrorBoxText(result.error().what()));
    }
    return result.ok();
}

}  // namespace vantrel
