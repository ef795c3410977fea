// SPDX-License-Identifier: MIT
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
    // Recorded as the boxes above, the details beside them.
    void messageBox(const std::string& text, const std::string& title,
                    const std::string& details) override;
    void errorBox(const std::string& text, const std::string& details) override;

    const std::vector<ShownBox>& boxes() const { return m_boxes; }
    // Each box's details, in the order of boxes(); empty for a box without.
    const std::vector<std::string>& details() const { return m_details; }
    void clear() {
        m_boxes.clear();
        m_details.clear();
    }

private:
    std::vector<ShownBox> m_boxes;
    std::vector<std::string> m_details;
    // The details of the box being shown, until the box without them records it.
    std::string m_pendingDetails;
};

}  // namespace vantrel::testing
