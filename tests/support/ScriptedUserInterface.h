// A UserInterface for tests: each dialog answers from a queue the test fills, and every box that
// an operation shows is recorded.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logo/UserInterface.h"

namespace vantrel::testing {

struct ShownBox {
    std::string kind;  // "message" or "error"
    std::string title;
    std::string text;

    bool operator==(const ShownBox&) const = default;
};

class ScriptedUserInterface : public UserInterface {
public:
    // The next run of `dialog` confirms `path`.
    void answer(FileDialog dialog, std::string path) {
        m_answers[dialog].push_back(std::move(path));
    }
    // The next run of `dialog` is cancelled.
    void cancel(FileDialog dialog) { m_answers[dialog].push_back(std::nullopt); }

    std::optional<std::string> execute(FileDialog dialog) override;
    void messageBox(const std::string& text, const std::string& title) override;
    void errorBox(const std::string& text) override;

    const std::vector<ShownBox>& boxes() const { return m_boxes; }
    const std::vector<FileDialog>& dialogsRun() const { return m_dialogsRun; }
    void clear() {
        m_boxes.clear();
        m_dialogsRun.clear();
    }

private:
    std::map<FileDialog, std::deque<std::optional<std::string>>> m_answers;
    std::vector<ShownBox> m_boxes;
    std::vector<FileDialog> m_dialogsRun;
};

}  // namespace vantrel::testing
