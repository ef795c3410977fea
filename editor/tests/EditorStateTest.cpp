// SPDX-License-Identifier: MIT
// Start-up state, the caption listener and the error box rule.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "editor/EditorState.h"
#include "editor/UserInterface.h"
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel {
namespace {

TEST(FormCreate, StartState) {
    EditorState state;
    state.document.section[100] = 9;
    std::vector<std::string> captions;
    state.setCaptionListener([&](const std::string& c) { captions.push_back(c); });
    FormCreate(state);

    EXPECT_EQ(state.document.section[100], 0);
    for (LogoSlot s : {kStartupSlot, kShutdownSlot}) {
        const PictureControl& image = state.image(s);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 92);
        EXPECT_EQ(image.picture, Picture::bitmap(96, 92, kWhite));
        EXPECT_EQ(state.document.slot(s).BlockSize, 0);
        EXPECT_EQ(state.document.slot(s).LogoWidth, 0);
        EXPECT_FALSE(state.saveBmpEnabled[SlotIndex(s)]);
        EXPECT_TRUE(state.loadBmpEnabled[SlotIndex(s)]);
    }
    EXPECT_EQ(state.anchor(kStartupSlot).AnchorLeft, 8);
    EXPECT_EQ(state.anchor(kStartupSlot).AnchorTop, 8);
    EXPECT_EQ(state.anchor(kShutdownSlot).AnchorLeft, 8);
    EXPECT_EQ(state.anchor(kShutdownSlot).AnchorTop, 120);
    EXPECT_EQ(captions, std::vector<std::string>{"Vantrel 1.1"});
}

TEST(RunHandler, AnErrorEndsTheHandlerInTheErrorBox) {
    testing::ScriptedUserInterface ui;
    bool after = false;
    EXPECT_FALSE(RunHandler(ui, [&] {
        throw Error("Cannot open file /x/y.bmp");
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0], (testing::ShownBox{"error", "Vantrel", "Cannot open file /x/y.bmp."}));
    EXPECT_TRUE(RunHandler(ui, [] {}));
    EXPECT_EQ(ui.boxes().size(), 1u);
}

}  // namespace
}  // namespace vantrel
