// Scripted dialogs and recorded boxes.
#include "tests/support/ScriptedUserInterface.h"

#include <stdexcept>

namespace vantrel::testing {

std::optional<std::string> ScriptedUserInterface::execute(FileDialog dialog) {
    m_dialogsRun.push_back(dialog);
    auto& queue = m_answers[dialog];
    if (queue.empty()) {
        // A test that forgot to script a dialog must fail loudly, not hang on a real one.
        throw std::logic_error("a dialog ran that the test did not script");
    }
    std::optional<std::string> answer = queue.front();
    queue.pop_front();
    return answer;
}

void ScriptedUserInterface::messageBox(const std::string& text, const std::string& title) {
    m_boxes.push_back({"message", title, text});
}

void ScriptedUserInterface::errorBox(const std::string& text) {
    m_boxes.push_back({"error", "Vantrel", text});
}

}  // namespace vantrel::testing
