// Download and Upload through the real device library to the emulator on a pseudo-terminal,
// compared byte for byte with the emulator's store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "logo/LogoBlock.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

using vantrel::testing::Bytes;

TEST(DeviceEndToEnd, DownloadUploadAndDownloadAgainAfterARestart) {
    vantrel::testing::TempFolder folder;
    const auto store = folder.path() / "store";
    const auto entryFile = store / "01-03.bin";
    ScriptedUserInterface ui;

    EditorState state;
    FormCreate(state);
    {
        gbp::testing::EmulatorProcess emulator(store, {});
        setenv("GBP_COM4", emulator.port().c_str(), 1);

        Download(state, ui, 4);
        const Bytes sample = vantrel::testing::ReadBytesOrEmpty(entryFile);
        ASSERT_EQ(sample.size(), 4422u);
        EXPECT_TRUE(std::equal(sample.begin(), sample.end(), state.section.begin()));
        EXPECT_EQ(state.sectionLength(), 4422u);
        EXPECT_EQ(state.image(kStartupSlot).picture.width(), 96);
        EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));

        // Swap the two logos' pixels and send the section back.
        std::swap_ranges(state.section.begin() + 3, state.section.begin() + 2211,
                         state.section.begin() + 2214);
        Upload(state, ui, 4);
        EXPECT_TRUE(ui.boxes().empty());
        EXPECT_EQ(state.caption(), WindowTitle);
        EXPECT_EQ(emulator.stop(), 0);
    }
    const Bytes uploaded = vantrel::testing::ReadBytesOrEmpty(entryFile);
    ASSERT_EQ(uploaded.size(), 4422u);
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), state.section.begin()));

    gbp::testing::EmulatorProcess restarted(store, {});
    setenv("GBP_COM4", restarted.port().c_str(), 1);
    EditorState fresh;
    FormCreate(fresh);
    Download(fresh, ui, 4);
    EXPECT_EQ(fresh.section, state.section);
    EXPECT_EQ(fresh.images, state.images);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST(DeviceEndToEnd, RefusedWriteIsReportedOnce) {
    vantrel::testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {"--fail-write"});
    setenv("GBP_COM4", emulator.port().c_str(), 1);
    ScriptedUserInterface ui;
    EditorState state;
    FormCreate(state);

    Download(state, ui, 4);
    Upload(state, ui, 4);

    EXPECT_EQ(ui.boxes(),
              (std::vector<ShownBox>{{"message", "Error", "Unable to write NVM entry"}}));
    // The erase went through before the write was refused.
    EXPECT_TRUE(vantrel::testing::ReadBytesOrEmpty(folder.path() / "store" / "01-03.bin").empty());
}

}  // namespace
}  // namespace vantrel::testing
