// SPDX-License-Identifier: MIT
// The window program's command line, and the section file it names loaded at start as Load
// section loads it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <sstream>

#include "app/StartOptions.h"
#include "app/StartupFile.h"
#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/tests/ScriptedWindowUi.h"
#include "app/tests/WindowTestSupport.h"
#include "tests/support/TempFolder.h"
#include "vantrel/Version.h"

namespace vantrel::app {
namespace {

using testing::FileDialog;
using testing::ScriptedWindowUi;
using testing::ShownBox;

// Each case gives the arguments, the exit status expected (none means the window goes on to
// start), the file taken, and the expected start of each output stream. For example, "--" ends the
// options, so a "--version" after it is a file name, while "--help" wins even after a file.
TEST(StartOptions, FileHelpVersionAndWrongLines) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> exitStatus;
        std::string file;
        std::string outStart;
        std::string errStart;
    };
    const std::string version = std::string("vantrel ") + kVersion + "\n";
    const Case cases[] = {
        {{}, std::nullopt, "", "", ""},
        {{"01-03.sec"}, std::nullopt, "01-03.sec", "", ""},
        {{"--", "-odd.sec"}, std::nullopt, "-odd.sec", "", ""},
        {{"--version"}, 0, "", version, ""},
        {{"x.sec", "--help"}, 0, "", "usage: vantrel [FILE]\n", ""},
        {{"-h"}, 0, "", "usage: vantrel [FILE]\n", ""},
        {{"--", "--version"}, std::nullopt, "--version", "", ""},
        {{"a.sec", "b.sec"}, 64, "", "", "vantrel: one file at a time\nusage:"},
        {{"--geometry"}, 64, "", "", "vantrel: unknown option '--geometry'\nusage:"},
        {{""}, 64, "", "", "vantrel: an empty file name\n"},
    };
    for (const Case& c : cases) {
        // Labels each failure with the first argument, or "(none)" for the empty command line.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        std::ostringstream out;
        std::ostringstream err;
        const StartOptions options = ReadStartOptions(c.args, out, err);
        EXPECT_EQ(options.exitStatus, c.exitStatus);
        EXPECT_EQ(options.file, c.file);
        // Only prefixes are checked, so the full usage text need not be spelled out here.
        EXPECT_TRUE(out.str().starts_with(c.outStart)) << out.str();
        EXPECT_TRUE(err.str().starts_with(c.errStart)) << err.str();
        // starts_with with an empty prefix is always true, so these lines make an empty expected
        // prefix mean the stream stayed empty.
        EXPECT_EQ(out.str().empty(), c.outStart.empty());
        EXPECT_EQ(err.str().empty(), c.errStart.empty());
    }
}

// Members are destroyed in reverse order: the window goes before the scripted interface it refers
// to, and the temporary folder goes last.
class StartupFile : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApplication();
        form = std::make_unique<TForm1>();
        testing::Script(*form, ui);
    }

    testing::TempFolder folder;
    ScriptedWindowUi ui;
    std::unique_ptr<TForm1> form;
};

TEST_F(StartupFile, LoadsAsLoadSectionDoesWithoutItsDialog) {
    // A 4 x 2 start-up logo; the window's own Load section of the same file is the reference.
    const std::string path = folder.write("start.sec", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    // A second window loads the same file through its own scripted open dialog, so the result is
    // compared with what Load section itself produces.
    TForm1 reference;
    ScriptedWindowUi referenceUi;
    testing::Script(reference, referenceUi);
    referenceUi.answer(FileDialog::opensec, path);
    reference.loadSection();

    LoadSectionAtStart(*form, path);
    EXPECT_TRUE(ui.dialogsRun().empty());
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(form->state().document.section, reference.state().document.section);
    EXPECT_EQ(form->state().document.slots, reference.state().document.slots);
    EXPECT_EQ(form->state().images, reference.state().images);
    // The image control takes the size of the 4 by 2 logo that was loaded.
    EXPECT_EQ(testing::Find<ImageControl>(*form, "Image1")->geometry(), QRect(54, 53, 4, 2));
    EXPECT_EQ(form->windowTitle(), reference.windowTitle());

    // Afterwards Load section asks the window's own dialog again.
    ui.cancel(FileDialog::opensec);
    form->loadSection();
    EXPECT_EQ(ui.dialogsRun(), std::vector<FileDialog>{FileDialog::opensec});
}

TEST_F(StartupFile, AFileThatCannotBeLoadedShowsLoadSectionsBox) {
    // The file is never written, so loading fails; the same box Load section shows must appear,
    // and the image control stays zero wide.
    LoadSectionAtStart(*form, folder / "missing.sec");
    EXPECT_EQ(ui.boxes(), std::vector<ShownBox>({{"error", "Vantrel", "File not found."}}));
    EXPECT_EQ(testing::Find<ImageControl>(*form, "Image1")->width(), 0);
}

}  // namespace
}  // namespace vantrel::app
