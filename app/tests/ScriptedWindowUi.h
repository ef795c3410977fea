// SPDX-License-Identifier: MIT
// The window's dialogs and boxes for tests: each dialog answers from a queue the test fills, and
// every dialog run and box shown is recorded.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "app/WindowDialogs.h"
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel::testing {

using app::FileDialog;

class ScriptedWindowUi : public ScriptedUserInterface, public app::WindowDialogs {
public:
    // The next run of `dialog` confirms `path`.
    void answer(FileDialog dialog, std::string path) {
        m_answers[dialog].push_back(std::move(path));
    }
    // The next run of `dialog` is cancelled.
    void cancel(FileDialog dialog) { m_answers[dialog].push_back(std::nullopt); }

    std::optional<std::string> execute(FileDialog dialog) override {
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

    // The next logo editor or picture import gives `result` (nothing: the user cancels).
    void willEdit(std::optional<Picture> result) { m_edits.push_back(std::move(result)); }
    void willImport(std::optional<Picture> result) { m_imports.push_back(std::move(result)); }

    std::optional<Logo> editLogo(LogoSlot slot, const Logo& logo) override {
        edited.push_back({slot, PictureFromLogo(logo)});
        const std::optional<Picture> result = Next(m_edits, "logo editor");
        return result ? std::optional(LogoFromLoadedPicture(*result)) : std::nullopt;
    }
    std::optional<Logo> importPicture(LogoSlot slot, const app::ImportSource& source) override {
        imported.push_back({slot, source});
        const std::optional<Picture> result = Next(m_imports, "picture import");
        return result ? std::optional(LogoFromLoadedPicture(*result)) : std::nullopt;
    }

    // What each run of the editor and the import was given.
    std::vector<std::pair<LogoSlot, Picture>> edited;
    std::vector<std::pair<LogoSlot, app::ImportSource>> imported;

    const std::vector<FileDialog>& dialogsRun() const { return m_dialogsRun; }
    void clear() {
        ScriptedUserInterface::clear();
        m_dialogsRun.clear();
    }

private:
    static std::optional<Picture> Next(std::deque<std::optional<Picture>>& queue,
                                       const char* what) {
        if (queue.empty()) {
            throw std::logic_error(std::string("the test did not script the ") + what);
        }
        std::optional<Picture> result = std::move(queue.front());
        queue.pop_front();
        return result;
    }

    std::deque<std::optional<Picture>> m_edits;
    std::deque<std::optional<Picture>> m_imports;
    std::map<FileDialog, std::deque<std::optional<std::string>>> m_answers;
    std::vector<FileDialog> m_dialogsRun;
};

// From now on the window's dialogs and boxes go to `ui`.
inline void Script(TForm1& window, ScriptedWindowUi& ui) {
    window.setUserInterface(ui);
    window.setWindowDialogs(ui);
}

}  // namespace vantrel::testing
