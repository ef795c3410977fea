// SPDX-License-Identifier: MIT
// A copy of everything an operation may change in the editor, to show that a failed one changed
// nothing.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/EditorState.h"

namespace vantrel::testing {

// A freshly started editor: the window created and its FormCreate run.
inline EditorState StartedEditor() {
    EditorState state;
    FormCreate(state);
    return state;
}

struct Snapshot {
    explicit Snapshot(const EditorState& state)
        : section(state.document.section),
          slots(state.document.slots),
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

    bool operator==(const Snapshot&) const = default;
};

// Field by field, so that a failure names what changed without printing 65,535 bytes.
inline void ExpectUnchanged(const Snapshot& before, const EditorState& after) {
    EXPECT_TRUE(before.section == after.document.section) << "the SectionBuffer changed";
    EXPECT_TRUE(before.slots == after.document.slots) << "a SlotState record changed";
    EXPECT_TRUE(before.images[0] == after.images[0]) << "Image1 changed";
    EXPECT_TRUE(before.images[1] == after.images[1]) << "Image2 changed";
    EXPECT_EQ(before.saveBmpEnabled, after.saveBmpEnabled);
    EXPECT_EQ(before.loadBmpEnabled, after.loadBmpEnabled);
    EXPECT_EQ(before.caption, after.caption());
}

}  // namespace vantrel::testing
