// SPDX-License-Identifier: MIT
// Download and Upload through the real library when the emulator goes silent or its terminal
// closes in the middle of a transfer: the operation reports its error box within the resend
// budget, GBP mode is left, the program's section is whole, and the next transfer on a working
// line completes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "gbp/gbp.h"
#include "logo/LogoBlock.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

using vantrel::testing::Bytes;
using Clock = std::chrono::steady_clock;

enum class Operation { Download, Upload };

struct FaultCase {
    const char* name;
    Operation operation;
    std::vector<std::string> emulatorOptions;
    // When set, the emulator is stopped (its pseudo-terminal closes) this long after the
    // transfer starts; otherwise the options make it fall silent on its own.
    std::optional<std::chrono::milliseconds> closeAfter;
    const char* box;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceFaultTest : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        FormCreate(state);
        // The emulator's sample section, downloaded on a clean line, is what Upload sends.
        gbp::testing::EmulatorProcess clean(store(), {});
        setenv("GBP_COM4", clean.port().c_str(), 1);
        Download(state, ui, 4);
        ASSERT_TRUE(ui.boxes().empty());
        ASSERT_EQ(state.document.sectionLength(), 4422u);
        // Slot 1 shows something the device does not hold yet.
        std::fill(state.document.section.begin() + 3, state.document.section.begin() + 2211, 0x1B);
        DecodeLogo(state, kStartupSlot);
        ui.clear();
    }

    void run(Operation operation) {
        // The faults are timed for the erase and the write: no backup read comes before them.
        if (operation == Operation::Download) {
            Download(state, ui, 4);
        } else {
            Upload(state, ui, 4, UploadOptions::withoutBackup());
        }
    }

    std::filesystem::path store() const { return folder.path() / "store"; }
    Bytes section() const {
        return Bytes(state.document.section.begin(),
                     state.document.section.begin() + state.document.sectionLength());
    }

    vantrel::testing::TempFolder folder;
    EditorState state;
    ScriptedUserInterface ui;
};

TEST_P(DeviceFaultTest, FailsWithinTheResendBudgetAndTheNextTransferCompletes) {
    const FaultCase& c = GetParam();
    const auto before = std::make_unique<EditorState>(state);
    {
        gbp::testing::EmulatorProcess emulator(store(), c.emulatorOptions);
        setenv("GBP_COM4", emulator.port().c_str(), 1);
        std::thread closer;
        if (c.closeAfter) {
            closer = std::thread([&emulator, delay = *c.closeAfter] {
                std::this_thread::sleep_for(delay);
                emulator.stop();
            });
        }
        const auto start = Clock::now();
        run(c.operation);
        const auto took = Clock::now() - start;
        if (closer.joinable()) {
            closer.join();
        }
        // The request that meets the fault is tried four times, 1 s each; BYE may take 1 s more.
        EXPECT_LT(took, std::chrono::seconds(8));
    }
    EXPECT_EQ(ui.boxes(), (std::vector<ShownBox>{{"message", "Error", c.box}}));
    EXPECT_EQ(state.caption(), WindowTitle);
    // GBP mode was left: the library holds no link any more.
    EXPECT_EQ(ReadNVMFile(1, 3, nullptr, 0), GBP_ERROR_PORT);
    EXPECT_EQ(state.document.section, before->document.section);
    EXPECT_EQ(state.document.slots, before->document.slots);
    EXPECT_EQ(state.images, before->images);
    EXPECT_EQ(state.saveBmpEnabled, before->saveBmpEnabled);

    // The same operation again on a working line.
    ui.clear();
    gbp::testing::EmulatorProcess working(store(), {});
    setenv("GBP_COM4", working.port().c_str(), 1);
    run(c.operation);
    EXPECT_TRUE(ui.boxes().empty());
    ASSERT_EQ(working.stop(), 0);
    const Bytes stored = vantrel::testing::ReadBytesOrEmpty(store() / "01-03.bin");
    if (c.operation == Operation::Upload) {
        EXPECT_EQ(stored, section());
    } else {
        EXPECT_EQ(section(), stored);
        EXPECT_TRUE(
            std::all_of(state.document.section.begin() + static_cast<std::ptrdiff_t>(stored.size()),
                        state.document.section.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

// Small packets, so that a transfer is many requests long and the fault lands inside it. Paced
// and delayed answers make a closing emulator stop half-way through the entry.
const std::vector<std::string> kSmall = {"--max-payload", "64"};
const std::vector<std::string> kSlowSmall = {"--max-payload", "64", "--pace", "--delay", "5"};

std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeviceFaultTest,
    ::testing::Values(
        // HELLO, INFO and one READ are answered, then nothing.
        FaultCase{"DownloadSilentAfterOneChunk", Operation::Download,
                  With(kSmall, {"--silent-after", "3"}), std::nullopt, "Unable to read NVM entry"},
        // HELLO, CLEAR and one WRITE are answered: the device holds part of the section.
        FaultCase{"UploadSilentAfterOneChunk", Operation::Upload,
                  With(kSmall, {"--silent-after", "3"}), std::nullopt, "Unable to write NVM entry"},
        FaultCase{"DownloadTerminalClosesMidway", Operation::Download, kSlowSmall,
                  std::chrono::milliseconds(250), "Unable to read NVM entry"},
        FaultCase{"UploadTerminalClosesMidway", Operation::Upload, kSlowSmall,
                  std::chrono::milliseconds(250), "Unable to write NVM entry"}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return test.param.name; });

}  // namespace
}  // namespace vantrel::testing
