// SPDX-License-Identifier: MIT
// The backup folder: where it is, the names its files get, which one is the newest, and a
// folder that cannot be made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "base/Error.h"
#include "document/Backup.h"
#include "tests/support/AtOnce.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// 2026-12-13 05:09:10 UTC.
constexpr std::time_t kMorning = 1797138550;

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override { tzset(); }
    void TearDown() override { tzset(); }

    ScopedEnvironment zone{"TZ", "UTC"};
    TempFolder data;
    const std::string folder = (data.path() / "vantrel" / "backups").string();
};

TEST_F(BackupTest, FolderFollowsXdgDataHomeOrTheHomeFolder) {
    struct Case {
        std::optional<std::string> dataHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/me", "/data/me/vantrel/backups"},
        {std::nullopt, "/home/me/.local/share/vantrel/backups"},
        {"", "/home/me/.local/share/vantrel/backups"},
        // A relative value is not a place to keep anything: it would depend on the working folder.
        {"relative/data", "/home/me/.local/share/vantrel/backups"},
    };
    ScopedEnvironment home("HOME", "/home/me");
    for (const Case& c : cases) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(BackupFolder(), c.expected) << c.dataHome.value_or("(unset)");
    }
}

TEST_F(BackupTest, NamesCarryTheLocalTimeAndANumberWhenTaken) {
    const std::string first = KeepBackup(folder, Bytes{1}, kMorning);
    const std::string second = KeepBackup(folder, Bytes{2}, kMorning);
    const std::string third = KeepBackup(folder, Bytes{3}, kMorning);
    const std::string later = KeepBackup(folder, Bytes{4}, kMorning + 61);

    EXPECT_EQ(first, folder + "/01-03-20261213-050910.sec");
    EXPECT_EQ(second, folder + "/01-03-20261213-050910-2.sec");
    EXPECT_EQ(third, folder + "/01-03-20261213-050910-3.sec");
    EXPECT_EQ(later, folder + "/01-03-20261213-051011.sec");
    EXPECT_EQ(ReadBytes(second), Bytes{2});
    {
        ScopedEnvironment eastern("TZ", "UTC-2");
        tzset();
        EXPECT_EQ(KeepBackup(folder, Bytes{5}, kMorning), folder + "/01-03-20261213-070910.sec");
    }
    // Made with mode 0700, parents included; nothing but the backups is left in it.
    for (const fs::path& made : {fs::path(folder), fs::path(folder).parent_path()}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
}

TEST_F(BackupTest, OnlyTheNewestBackupIsComparedAndNumbersCountAsNumbers) {
    fs::create_directories(folder);
    data.write("vantrel/backups/01-03-20260101-000000.sec", {7});
    data.write("vantrel/backups/01-03-20260101-000000-2.sec", {8});
    data.write("vantrel/backups/01-03-20260101-000000-10.sec", {9});
    // Not backups by their names, however new they look.
    data.write("vantrel/backups/01-03-20991231-235959.sec.part", {1});
    data.write("vantrel/backups/01-03-20991231-235959-0.sec", {1});
    data.write("vantrel/backups/notes.sec", {1});

    EXPECT_EQ(KeepBackup(folder, Bytes{9}, kMorning), folder + "/01-03-20260101-000000-10.sec");
    // Equal to an older backup only: a new one.
    EXPECT_EQ(KeepBackup(folder, Bytes{8}, kMorning), folder + "/01-03-20261213-050910.sec");
    EXPECT_EQ(KeepBackup(folder, Bytes{8}, kMorning + 1), folder + "/01-03-20261213-050910.sec");
    // The newest holding a longer or a shorter section is not the same.
    EXPECT_EQ(KeepBackup(folder, Bytes{8, 0}, kMorning), folder + "/01-03-20261213-050910-2.sec");
    EXPECT_EQ(KeepBackup(folder, Bytes{8}, kMorning), folder + "/01-03-20261213-050910-3.sec");
}

TEST_F(BackupTest, AFolderThatCannotBeMadeNamesTheFile) {
    data.write("vantrel", {0});
    try {
        KeepBackup(folder, Bytes{1}, kMorning);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     ("Cannot create file " + folder + "/01-03-20261213-050910.sec").c_str());
        // The box's details and the command line's second line say why.
        EXPECT_NE(error.details().find("cannot be made"), std::string::npos) << error.details();
    }
    EXPECT_EQ(data.entries(), std::vector<std::string>{"vantrel"});
}

TEST_F(BackupTest, AFolderThatRefusesTheFileSaysWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        KeepBackup(folder, Bytes{1}, kMorning);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.details(), std::make_error_code(std::errc::permission_denied).message());
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// Uploads to several devices at once back up in the same second: each keeps its own file, none
// replaces another's.
TEST_F(BackupTest, SimultaneousBackupsEachKeepTheirOwnFile) {
    constexpr int kWriters = 6;
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        const std::string roundFolder = folder + std::to_string(round);
        EXPECT_EQ(RunAtOnce(kWriters,
                            [&](int i) {
                                const Bytes entry{static_cast<std::uint8_t>(i + 1), 0};
                                return ReadBytes(KeepBackup(roundFolder, entry, kMorning)) == entry;
                            }),
                  0)
            << "round " << round;
        std::set<Bytes> kept;
        for (const auto& entry : fs::directory_iterator(roundFolder)) {
            kept.insert(ReadBytes(entry.path()));
        }
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(kWriters)) << "round " << round;
        EXPECT_EQ(std::distance(fs::directory_iterator(roundFolder), fs::directory_iterator()),
                  kWriters);
    }
}

}  // namespace
}  // namespace vantrel::testing
