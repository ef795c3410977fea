// SPDX-License-Identifier: MIT
// Backups and recovery files under a data folder whose name is not ASCII, as a user's profile
// folder often is: both are written there, and the paths returned name them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileIo.h"
#include "document/Backup.h"
#include "document/Recovery.h"
#include "tests/support/Bytes.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// 2026-12-13 05:09:10 UTC.
constexpr std::time_t kMorning = 1797138550;

#ifdef _WIN32
constexpr const char* kDataFolderVariable = "LOCALAPPDATA";
#else
constexpr const char* kDataFolderVariable = "XDG_DATA_HOME";
#endif

TEST(DataFolder, BackupsAndRecoveryFilesUnderANameThatIsNotAscii) {
    TempFolder temp;
    const fs::path data = temp.path() / PathFromUtf8("Jos\xC3\xA9 M\xC3\xBCller");
    fs::create_directory(data);
    const ScopedEnvironment variable(kDataFolderVariable, Utf8FromPath(data));

    const std::string backups = BackupFolder();
    EXPECT_EQ(PathFromUtf8(backups), data / "vantrel" / "backups");
    const std::string backup = KeepBackup(backups, Bytes{4, 2, 0, 0x1B}, kMorning);
    EXPECT_EQ(PathFromUtf8(backup).parent_path(), data / "vantrel" / "backups");
    EXPECT_EQ(ReadBytes(PathFromUtf8(backup)), (Bytes{4, 2, 0, 0x1B}));

    Document document;
    (void)document.putLogo(kStartupSlot, Logo(4, 1));
    const Result<std::string> recovery = KeepRecovery(document, RecoveryFolder(), kMorning);
    ASSERT_TRUE(recovery) << recovery.error().what() << ": " << recovery.error().details();
    EXPECT_EQ(PathFromUtf8(*recovery).parent_path(), data / "vantrel" / "recovery");
    EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(*recovery)));
}

}  // namespace
}  // namespace vantrel::testing
