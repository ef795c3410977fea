// Helpers for the section-file tests: throw-away folders, file contents, a snapshot of what an
// operation may change, and one call that runs Load section or Save section as a click would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/SectionFiles.h"
#include "logo/EditorState.h"
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel::testing {

using Bytes = std::vector<std::uint8_t>;

// A folder under /tmp, removed with everything in it at the end, whatever modes the test left.
class TempFolder {
public:
    TempFolder() {
        std::string name = "/tmp/vantrel-section-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = name;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_path, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(m_path, ignored);
    }

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // The names in the folder, sorted; hidden ones included, so a left-over temporary shows.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path);
    }
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A valid block of width × height (width a multiple of 4) whose pixel byte at index i is
// seed + i, so that misplaced or shifted bytes show.
inline Bytes Block(std::uint8_t width, std::uint8_t height, std::uint8_t seed) {
    Bytes block = {width, height, 0};
    const std::size_t length = std::size_t{height} * (width / 4u);
    for (std::size_t i = 0; i < length; ++i) {
        block.push_back(static_cast<std::uint8_t>(seed + i));
    }
    return block;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Two 96 × 92 logos followed by bytes that are not part of the section.
inline Bytes TwoFullLogos() {
    return Concat({Block(96, 92, 0x11), Block(96, 92, 0x5A), Bytes(300, 0xAB)});
}

// Everything Load section or Save section could change.
struct Snapshot {
    explicit Snapshot(const EditorState& state)
        : section(state.section),
          slots(state.slots),
          images(state.images),
          saveBmpEnabled(state.saveBmpEnabled),
          loadBmpEnabled(state.loadBmpEnabled),
          caption(state.caption()) {}

    SectionBuffer section;
    std::array<SlotState, 2> slots;
    std::array<PictureControl, 2> images;
    std::array<bool, 2> saveBmpEnabled;
    std::array<bool, 2> loadBmpEnabled;
    std::string caption;
};

// Field by field, so that a failure names what changed without printing 65,535 bytes.
inline void ExpectUnchanged(const Snapshot& before, const EditorState& after) {
    EXPECT_TRUE(before.section == after.section) << "the SectionBuffer changed";
    EXPECT_TRUE(before.slots == after.slots) << "a SlotState record changed";
    EXPECT_TRUE(before.images[0] == after.images[0]) << "Image1 changed";
    EXPECT_TRUE(before.images[1] == after.images[1]) << "Image2 changed";
    EXPECT_EQ(before.saveBmpEnabled, after.saveBmpEnabled);
    EXPECT_EQ(before.loadBmpEnabled, after.loadBmpEnabled);
    EXPECT_EQ(before.caption, after.caption());
}

// Runs the handler behind the button as a click would, confirming `path` in its dialog; the
// boxes it showed.
inline std::vector<ShownBox> ClickLoadSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    ui.answer(FileDialog::opensec, path);
    RunHandler(ui, [&] { LoadSection(state, ui); });
    return ui.boxes();
}

inline std::vector<ShownBox> ClickSaveSection(EditorState& state, const std::string& path) {
    ScriptedUserInterface ui;
    ui.answer(FileDialog::savesec, path);
    RunHandler(ui, [&] { SaveSection(state, ui); });
    return ui.boxes();
}

inline std::vector<ShownBox> ErrorBox(const std::string& text) {
    return {{"error", "Vantrel", text}};
}

inline EditorState StartedEditor() {
    EditorState state;
    FormCreate(state);
    return state;
}

}  // namespace vantrel::testing
