// SPDX-License-Identifier: MIT
// Download and Upload through the real device library to the emulator on a pseudo-terminal,
// compared byte for byte with the emulator's store, and the backups Upload keeps on the way.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <ostream>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "gbp/gbp.h"
#include "logo/LogoBlock.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

using vantrel::testing::Bytes;
namespace fs = std::filesystem;

// Points the backup folder into a temporary folder for one test.
class BackupHome {
public:
    BackupHome() { setenv("XDG_DATA_HOME", m_data.path().c_str(), 1); }
    ~BackupHome() { unsetenv("XDG_DATA_HOME"); }
    BackupHome(const BackupHome&) = delete;
    BackupHome& operator=(const BackupHome&) = delete;

    fs::path folder() const { return m_data.path() / "vantrel" / "backups"; }
    // The backups, without the origin files beside them.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(folder(), missing)) {
            if (entry.path().extension() == ".sec") {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    // Makes the backup folder impossible to create: its parent is a file.
    void block() const { WriteBytes(m_data.path() / "vantrel", {0}); }

private:
    TempFolder m_data;
};

TEST(DeviceEndToEnd, DownloadUploadAndDownloadAgainAfterARestart) {
    BackupHome backups;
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
        EXPECT_TRUE(std::equal(sample.begin(), sample.end(), state.document.section.begin()));
        EXPECT_EQ(state.document.sectionLength(), 4422u);
        EXPECT_EQ(state.image(kStartupSlot).picture.width(), 96);
        EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));

        // Swap the two logos' pixels and send the section back.
        std::swap_ranges(state.document.section.begin() + 3, state.document.section.begin() + 2211,
                         state.document.section.begin() + 2214);
        Upload(state, ui, 4);
        EXPECT_TRUE(ui.boxes().empty());
        EXPECT_EQ(state.caption(), WindowTitle);
        EXPECT_EQ(emulator.stop(), 0);
    }
    const Bytes uploaded = vantrel::testing::ReadBytesOrEmpty(entryFile);
    ASSERT_EQ(uploaded.size(), 4422u);
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), state.document.section.begin()));

    gbp::testing::EmulatorProcess restarted(store, {});
    setenv("GBP_COM4", restarted.port().c_str(), 1);
    EditorState fresh;
    FormCreate(fresh);
    Download(fresh, ui, 4);
    EXPECT_EQ(fresh.document.section, state.document.section);
    EXPECT_EQ(fresh.images, state.images);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST(DeviceEndToEnd, RefusedWriteIsReportedOnceAndTheBackupHoldsTheLostEntry) {
    BackupHome backups;
    vantrel::testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {"--fail-write"});
    setenv("GBP_COM4", emulator.port().c_str(), 1);
    ScriptedUserInterface ui;
    EditorState state;
    FormCreate(state);

    Download(state, ui, 4);
    const Bytes previous =
        vantrel::testing::ReadBytesOrEmpty(folder.path() / "store" / "01-03.bin");
    const UploadResult result = Upload(state, ui, 4);

    EXPECT_EQ(ui.boxes(),
              (std::vector<ShownBox>{{"message", "Error", "Unable to write NVM entry"}}));
    // The erase went through before the write was refused.
    EXPECT_TRUE(vantrel::testing::ReadBytesOrEmpty(folder.path() / "store" / "01-03.bin").empty());
    ASSERT_EQ(backups.files(), std::vector<fs::path>{result.backupPath});
    EXPECT_EQ(ReadBytes(result.backupPath), previous);
}

// A section of two 96 × 92 logos whose pixel bytes are `first` and `second`.
Bytes TwoLogos(std::uint8_t first, std::uint8_t second) {
    Bytes section(4422, first);
    std::fill(section.begin() + 2211, section.end(), second);
    for (std::size_t at : {0u, 2211u}) {
        section[at] = 96;
        section[at + 1] = 92;
        section[at + 2] = 0;
    }
    return section;
}

void Hold(EditorState& state, const Bytes& section) {
    FormCreate(state);
    std::copy(section.begin(), section.end(), state.document.section.begin());
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
}

TEST(DeviceEndToEnd, BackupHoldsTheDeviceBytesAndIsNotRepeated) {
    BackupHome backups;
    vantrel::testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {});
    setenv("GBP_COM4", emulator.port().c_str(), 1);
    const fs::path entryFile = folder.path() / "store" / "01-03.bin";
    const Bytes sample = vantrel::testing::ReadBytesOrEmpty(entryFile);
    ScriptedUserInterface ui;
    EditorState state;
    Hold(state, TwoLogos(0x1B, 0xE4));

    const UploadResult first = Upload(state, ui, 4);
    const UploadResult second = Upload(state, ui, 4);
    Hold(state, TwoLogos(0x55, 0xAA));
    const UploadResult third = Upload(state, ui, 4);

    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(ReadBytes(first.backupPath), sample);
    // The second upload found the device holding what the first had sent.
    EXPECT_EQ(ReadBytes(second.backupPath), TwoLogos(0x1B, 0xE4));
    EXPECT_EQ(third.backupPath, second.backupPath);
    EXPECT_EQ(backups.files().size(), 2u);
    EXPECT_EQ(vantrel::testing::ReadBytesOrEmpty(entryFile), TwoLogos(0x55, 0xAA));
}

// The device answers every request itself, but the hook may change READ answers.
struct StoppedBackup {
    const char* name;
    bool corruptRead;    // a READ answer whose data no longer matches the entry's CRC-32
    bool blockedFolder;  // the backup folder cannot be made
    std::string box;     // the start of the box's text
};

void PrintTo(const StoppedBackup& c, std::ostream* out) {
    *out << c.name;
}

class BackupStopsTheUpload : public ::testing::TestWithParam<StoppedBackup> {};

TEST_P(BackupStopsTheUpload, BeforeTheEraseWithTheEntryIntact) {
    const StoppedBackup& c = GetParam();
    BackupHome backups;
    if (c.blockedFolder) {
        backups.block();
    }
    gbp::testing::PtyDevice device([&c](const gbp::Packet& request, gbp::emulator::Device& real,
                                        std::span<const std::uint8_t> frame) {
        std::optional<Bytes> answer = real.answer(frame);
        if (c.corruptRead && answer && request.command == gbp::kRead) {
            answer = gbp::testing::PtyDevice::Reencoded(
                *answer, [](gbp::Packet& p) { p.payload.back() ^= 0x01; });
        }
        return answer;
    });
    setenv("GBP_COM4", device.port().c_str(), 1);
    const Bytes sample = *device.store().find(1, 3);
    ScriptedUserInterface ui;
    EditorState state;
    Hold(state, TwoLogos(0x1B, 0xE4));

    const UploadResult result = Upload(state, ui, 4);

    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, "Error");
    EXPECT_TRUE(ui.boxes()[0].text.starts_with(c.box)) << ui.boxes()[0].text;
    EXPECT_FALSE(result.erased);
    EXPECT_EQ(*device.store().find(1, 3), sample);
    EXPECT_TRUE(backups.files().empty());
    EXPECT_EQ(state.caption(), WindowTitle);
    // GBP mode was left.
    EXPECT_EQ(ReadNVMFile(1, 3, nullptr, 0), GBP_ERROR_PORT);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BackupStopsTheUpload,
    ::testing::Values(StoppedBackup{"ReadFails", true, false, "Unable to read NVM entry"},
                      StoppedBackup{"FolderCannotBeMade", false, true, "Cannot create file "}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vantrel::testing
