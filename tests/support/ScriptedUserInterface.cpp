// Recorded boxes.
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel::testing {

void ScriptedUserInterface::messageBox(const std::string& text, const std::string& title) {
    m_boxes.push_back({"message", title, text});
}

void ScriptedUserInterface::errorBox(const std::string& text) {
    m_boxes.push_back({"error", "Vantrel", text});
}

}  // namespace vantrel::testing
