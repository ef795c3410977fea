// The one guard around every click handler.
#include "editor/UserInterface.h"

#include <exception>
#include <new>

#include "base/Error.h"

namespace vantrel {

bool RunHandler(UserInterface& ui, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Error& error) {
        ui.errorBox(ErrorBoxText(error.what()));
    } catch (const std::bad_alloc&) {
        ui.errorBox(ErrorBoxText("Out of memory"));
    } catch (const std::exception& error) {
        // Not one of ours: still a failure of this handler only, never of the event loop.
        ui.errorBox(ErrorBoxText(error.what()));
    }
    return false;
}

}  // namespace vantrel
