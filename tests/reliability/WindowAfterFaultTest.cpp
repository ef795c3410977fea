// SPDX-License-Identifier: MIT
// The window after a Download that met a device going silent half-way: the error box, the
// title back, every button as before, GBP mode left, and the next Download from the same
// button works.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QPushButton>
#include <fstream>
#include <iterator>

#include "app/Unit1.h"
#include "app/tests/ScriptedWindowUi.h"
#include "app/tests/WindowTestSupport.h"
#include "gbp/gbp.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowAfterDeviceFault, SilentDeviceThenAWorkingOne) {
    EnsureApplication();
    vantrel::testing::TempFolder folder;
    const auto store = folder.path() / "store";
    TForm1 form;
    ScriptedWindowUi ui;
    testing::Script(form, ui);
    const auto buttons = {
        testing::Find<QPushButton>(form, "Button1"),  testing::Find<QPushButton>(form, "Button2"),
        testing::Find<QPushButton>(form, "Button7"),  testing::Find<QPushButton>(form, "Button8"),
        testing::Find<QPushButton>(form, "Button11"), testing::Find<QPushButton>(form, "Button12"),
        testing::Find<QPushButton>(form, "Button13"), testing::Find<QPushButton>(form, "Button14")};
    std::vector<bool> enabledBefore;
    for (QPushButton* button : buttons) {
        enabledBefore.push_back(button->isEnabled());
    }
    {
        // HELLO, INFO and one READ are answered, then nothing.
        gbp::testing::EmulatorProcess silent(store, {"--max-payload", "64", "--silent-after", "3"});
        setenv("GBP_COM4", silent.port().c_str(), 1);
        testing::Find<QPushButton>(form, "Button11")->click();  // COM4 is selected at start
    }
    EXPECT_EQ(ui.boxes(),
              (std::vector<ShownBox>{{"message", "Error", "Unable to read NVM entry"}}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantrel 1.1"));
    EXPECT_EQ(ReadNVMFile(1, 3, nullptr, 0), GBP_ERROR_PORT);
    std::vector<bool> enabledAfter;
    for (QPushButton* button : buttons) {
        enabledAfter.push_back(button->isEnabled());
    }
    EXPECT_EQ(enabledAfter, enabledBefore);

    ui.clear();
    gbp::testing::EmulatorProcess working(store, {});
    setenv("GBP_COM4", working.port().c_str(), 1);
    testing::Find<QPushButton>(form, "Button11")->click();
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_TRUE(testing::Find<QPushButton>(form, "Button1")->isEnabled());
    std::ifstream in(store / "01-03.bin", std::ios::binary);
    const Bytes entry{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(entry.size(), 4422u);
    EXPECT_TRUE(std::equal(entry.begin(), entry.end(), form.state().document.section.begin()));
    unsetenv("GBP_COM4");
}

}  // namespace
}  // namespace vantrel::testing
