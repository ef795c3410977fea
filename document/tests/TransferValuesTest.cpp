// SPDX-License-Identifier: MIT
// Download and Upload of the document against the scripted stand-in of the device library: what
// each path gives back as a value, with no window model involved.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/Transfer.h"
#include "gbp/gbp.h"
#include "tests/support/Environment.h"
#include "tests/support/FakeGbp.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

// Two valid blocks of 4 × 1 pixels.
const std::vector<std::uint8_t> kTwoLogos = {4, 1, 0, 0x1B, 4, 1, 0, 0xE4};

class TransferValues : public ::testing::Test {
protected:
    // Both data-folder variables point into the temporary folder, so backups land there whichever
    // one the platform reads. Each test also starts from a reset Fake() and a document holding two
    // valid 4×1 blocks.
    void SetUp() override {
        SetEnvironment("XDG_DATA_HOME", data.path().string());
        SetEnvironment("LOCALAPPDATA", data.path().string());
        Fake() = FakeGbp{};
        (void)document.takeSection(kTwoLogos);
    }
    void TearDown() override {
        ClearEnvironment("XDG_DATA_HOME");
        ClearEnvironment("LOCALAPPDATA");
    }

    TempFolder data;
    Document document;
};

TEST_F(TransferValues, UploadSaysWhatItDidOnEveryPath) {
    struct Case {
        const char* name;
        std::function<void(FakeGbp&)> device;
        bool backup;
        std::optional<std::string> failure;  // nothing: the upload succeeded
        bool backupKept, erased, written, decoded;
    };
    // The decoded flag is true exactly where erased is, because slots are decoded only once an
    // upload reached the erase. A failed erase still counts as erased, since the erase was called.
    const Case cases[] = {
        {"backed up and written",
         [](FakeGbp& f) {
             f.entry = {1, 2, 3};
         },
         true, std::nullopt, true, true, true, true},
        {"without a backup",
         [](FakeGbp& f) {
             f.entry = {1, 2, 3};
         },
         false, std::nullopt, false, true, true, true},
        {"an empty entry keeps no backup", [](FakeGbp&) {}, true, std::nullopt, false, true, true,
         true},
        {"no GBP mode", [](FakeGbp& f) { f.initResult = GBP_ERROR_PORT; }, true,
         "Unable to initialize GBP mode", false, false, false, false},
        {"the entry cannot be measured", [](FakeGbp& f) { f.lengthResult = GBP_ERROR_NO_ANSWER; },
         true, "Unable to read NVM entry", false, false, false, false},
        {"the erase fails",
         [](FakeGbp& f) {
             f.entry = {1, 2, 3};
             f.clearResult = GBP_ERROR_NO_ANSWER;
         },
         true, "Unable to erase NVM entry", true, true, false, true},
        {"the write fails",
         [](FakeGbp& f) {
             f.entry = {1, 2, 3};
             f.writeResult = GBP_ERROR_MISMATCH;
         },
         true, "Unable to write NVM entry", true, true, false, true},
    };
    for (const Case& c : cases) {
        // Fake() is reset for every case, so a result scripted in one case cannot leak into the
        // next.
        Fake() = FakeGbp{};
        c.device(Fake());
        // Every failure's details must equal this text, because a device failure carries the
        // library's last error as its cause.
        Fake().lastError = "COM4 is /dev/ttyUSB0: the device does not answer";
        UploadOptions options;
        options.backup = c.backup;
        // The plain 4 becomes a numbered port through DevicePort's implicit constructor.
        const UploadResult result = Upload(document, 4, options);
        EXPECT_EQ(result.ok(), !c.failure.has_value()) << c.name;
        if (c.failure) {
            ASSERT_TRUE(result.failure) << c.name;
            EXPECT_EQ(result.failure->what(), *c.failure) << c.name;
            EXPECT_EQ(result.failure->kind(), ErrorKind::Device) << c.name;
            EXPECT_EQ(result.failure->details(), Fake().lastError) << c.name;
        } else {
            // The written bytes are compared only on success; on failed paths nothing, or not all
            // of it, was sent.
            EXPECT_EQ(Fake().written, kTwoLogos) << c.name;
            EXPECT_EQ(result.bytesWritten, kTwoLogos.size()) << c.name;
        }
        // A backup is kept only when backup is on and the entry has bytes, so the empty-entry case
        // keeps none even with backup on.
        EXPECT_EQ(!result.backupPath.empty(), c.backupKept) << c.name;
        EXPECT_EQ(result.erased, c.erased) << c.name;
        EXPECT_EQ(result.written, c.written) << c.name;
        EXPECT_EQ(result.decoded.has_value(), c.decoded) << c.name;
        if (c.backupKept) {
            EXPECT_TRUE(std::filesystem::exists(result.backupPath)) << c.name;
        }
    }
}

TEST_F(TransferValues, DownloadGivesTheDecodedSlotsOrTheFailureWithItsCause) {
    // Block 2's reserved byte is 9, so it fails the header test. Download still succeeds, with
    // only the startup slot valid.
    Fake().entry = {4, 1, 0, 0xFF, 4, 1, 9, 0};  // block 2 fails the header test
    const Result<Decoded> decoded = Download(document, 4);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isValid(kStartupSlot));
    EXPECT_FALSE(decoded->isValid(kShutdownSlot));
    // Byte 3 is the first pixel byte of block 1, so 0xFF shows that the downloaded bytes replaced
    // the section.
    EXPECT_EQ(document.section[3], 0xFF);

    const SectionBuffer before = document.section;
    // This makes the next read fail. The failed Download must leave the section byte for byte as
    // it was before.
    Fake().readResult = GBP_ERROR_NO_ANSWER;
    Fake().lastError = "ReadNVMFile: no answer within 1 s";
    std::vector<std::string> told;
    TransferEvents events;
    events.step = [&](TransferStep step) { told.push_back(TransferStepText(step)); };
    events.failed = [&](const Error& error) {
        told.push_back(std::string("failed: ") + error.what());
    };
    const Result<Decoded> failed = Download(document, 4, events);
    ASSERT_FALSE(failed);
    EXPECT_STREQ(failed.error().what(), "Unable to read NVM entry");
    EXPECT_EQ(failed.error().details(), "ReadNVMFile: no answer within 1 s");
    // The failure is told while GBP mode is still open, before it closes.
    EXPECT_EQ(told, (std::vector<std::string>{"Initializing GBP mode ...", "Reading NVM entry ...",
                                              "failed: Unable to read NVM entry",
                                              "Closing GBP mode ..."}));
    EXPECT_TRUE(document.section == before);
}

}  // namespace
}  // namespace vantrel::testing
