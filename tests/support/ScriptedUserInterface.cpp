// SPDX-License-Identifier: MIT
// Recorded boxes.
#include "tests/support/ScriptedUserInterface.h"

#include <utility>

namespace vantrel::testing {

void ScriptedUserInterface::messageBox(const std::string& text, const std::string& title) {
    m_boxes.push_back({"message", title, text});
    m_details.push_back(std::exchange(m_pendingDetails, {}));
}

void ScriptedUserInterface::errorBox(const std::string& text) {
    m_boxes.push_back({"error", "Vantrel", text});
    m_details.push_back(std::exchange(m_pendingDetails, {}));
}

// Through the boxes without details, so that a test's own override of those still sees every box.
void ScriptedUserInterface::messageBox(const std::string& text, const std::string& title,
                                       const std::string& details) {
    m_pendingDetails = details;
    messageBox(text, title);
}

void ScriptedUserInterface::errorBox(const std::string& text, const std::string& details) {
    m_pendingDetails = details;
    errorBox(text);
}

}  // namespace vantrel::testing
