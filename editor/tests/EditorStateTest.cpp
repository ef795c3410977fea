// SPDX-License-Identifier: MIT
// Start-up state, the caption listener and the error box rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// While a handler runs (a box is up, a status text is drawn), a click that slips in starts
// nothing; a failed handler still counts as run, so the window shows its state again.
TEST(HandlerGate, OneHandlerAtATime) {
    testing::ScriptedUserInterface ui;
    HandlerGate gate;
    bool inner = false;
    EXPECT_TRUE(gate.run(ui, [&] {
        EXPECT_TRUE(gate.running());
        EXPECT_FALSE(gate.run(ui, [&] { inner = true; }));
    }));
    EXPECT_FALSE(inner);
    EXPECT_FALSE(gate.running());
    EXPECT_TRUE(gate.run(ui, [] { throw Error("Stream read error"); }));
    EXPECT_FALSE(gate.running());

    // A cancelled file dialog calls no operation; a confirmed one calls it with the name.
    int shown = 0;
    std::vector<std::string> operated;
    const auto operation = [&](const std::string& path) { operated.push_back(path); };
    gate.runWithFile(
        ui, [] { return std::optional<std::string>(); }, operation, [&] { ++shown; });
    gate.runWithFile(
        ui, [] { return std::optional<std::string>("a.sec"); }, operation, [&] { ++shown; });
    EXPECT_EQ(operated, std::vector<std::string>{"a.sec"});
    EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace vantrel
