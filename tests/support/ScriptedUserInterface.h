// A UserInterface for tests: every box that an operation shows is recorded.
#pragma once

#include <string>
#include <vector>

#include "editor/UserInterface.h"

namespace vantrel::testing {

struct ShownBox {
    std::string kind;  // "message" or "error"
    std::string title;
    std::string text;

    bool operator==(const ShownBox&) const = default;
};

// The error box that the guard shows for `text`.
inline std::vector<ShownBox> ErrorBox(const std::string& text) {
    return {{"error", "Vantrel", text}};
}

class ScriptedUserInterface : public UserInterface {
public:
    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;

    const std::vector<ShownBox>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    std::vector<ShownBox> m_boxes;
};

}  // namespace vantrel::testing
