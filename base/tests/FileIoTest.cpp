// SPDX-License-Identifier: MIT
// Whole-file reads and replacing writes on what a file name can stand for: pipes, devices,
// symbolic links, and a process killed in the middle of a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/FileIo.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// Restores the default choice of temporary files when a test that forced one ends.
class TemporaryKind {
public:
    // The destructor always passes true, which the class comment calls the default choice.
    explicit TemporaryKind(bool unnamed) { AllowUnnamedTemporaries(unnamed); }
    TemporaryKind(const TemporaryKind&) = delete;
    TemporaryKind& operator=(const TemporaryKind&) = delete;
    ~TemporaryKind() { AllowUnnamedTemporaries(true); }
};

// Every case fails with the expected code, and the buffer is filled beforehand so the test also
// shows it is emptied on failure.
TEST(ReadWholeFile, RefusesWhatIsNotARegularFileBeforeReading) {
    struct Case {
        const char* what;
        std::function<std::string(const TempFolder&)> fixture;
        std::error_code expected;
    };
    const Case cases[] = {
        {"a folder", [](const TempFolder& f) { return f.path().string(); }, SystemError(EISDIR)},
        {"a pipe without a writer",
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe").c_str(), 0600);
             // A blocking open of a pipe for reading waits for a writer, so this case would hang
             // if ReadInto opened it before refusing it.
             return f / "pipe";
         },
         SystemError(EACCES)},
        {"an endless device", [](const TempFolder&) { return std::string("/dev/zero"); },
         SystemError(EACCES)},
        {"an empty device", [](const TempFolder&) { return std::string("/dev/null"); },
         SystemError(EACCES)},
        {"a symbolic link to a pipe",
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe").c_str(), 0600);
             fs::create_symlink(f / "pipe", f / "link.sec");
             return f / "link.sec";
         },
         SystemError(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case lets two cases each make their own "pipe".
        TempFolder folder;
        std::vector<std::uint8_t> bytes{1, 2, 3};
        // The second argument is the size limit; 65536 is far above anything these fixtures could
        // return before refusal.
        EXPECT_EQ(ReadInto(c.fixture(folder), 65536, bytes), c.expected);
        EXPECT_TRUE(bytes.empty());
    }
}

// Files of /proc say they are empty and are not: their content is read to its end.
TEST(ReadWholeFile, FileThatUnderstatesItsSizeIsReadToItsEnd) {
    std::vector<std::uint8_t> bytes;
    // Files of /proc stat as size 0, so a read sized by stat alone would come back empty.
    ASSERT_EQ(ReadInto("/proc/self/status", 65536, bytes), std::error_code());
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 checks that the text starts with "Name:", the first field of that
    // file.
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;

    // A limit of 8 is below the real content, so the limit is checked against bytes actually read,
    // and the buffer is emptied again.
    EXPECT_EQ(ReadInto("/proc/self/status", 8, bytes), SystemError(EFBIG));
    EXPECT_TRUE(bytes.empty());
}

TEST(ReplaceFileContents, DanglingLinkGetsItsTargetCreatedAndStaysALink) {
    struct Case {
        const char* what;
        std::string link;    // made in the folder
        std::string target;  // what the link holds
        std::string created;
    };
    const Case cases[] = {
        {"relative target beside the link", "logo.sec", "real.sec", "real.sec"},
        {"relative target in a subfolder", "logo.sec", "sub/real.sec", "sub/real.sec"},
        {"a link to a dangling link", "logo.sec", "second", "real.sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // The subfolder is made in every case so the "sub/real.sec" target has a folder to land
        // in.
        fs::create_directory(folder.path() / "sub");
        fs::create_symlink(c.target, folder.path() / c.link);
        if (c.target == "second") {
            fs::create_symlink("real.sec", folder.path() / "second");
        }
        const Bytes content{7, 8, 9};

        ASSERT_EQ(CauseOf(ReplaceFileContents(folder / c.link, content)), std::error_code());

        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path() / c.link)));
        // The link's text is unchanged, so the save wrote through it instead of swapping a regular
        // file in over the link.
        EXPECT_EQ(fs::read_symlink(folder.path() / c.link), c.target);
        EXPECT_EQ(ReadBytes(folder.path() / c.created), content);
        EXPECT_EQ(ReadBytes(folder.path() / c.link), content);
    }
}

TEST(ReplaceFileContents, AbsoluteDanglingLinkIntoAMissingFolderFailsAndKeepsTheLink) {
    TempFolder folder;
    fs::create_symlink(folder / "none/real.sec", folder.path() / "logo.sec");
    // The target's folder "none" does not exist, so creation fails with ENOENT.
    EXPECT_EQ(CauseOf(ReplaceFileContents(folder / "logo.sec", Bytes{1})), SystemError(ENOENT));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path() / "logo.sec")));
    // Only the link remains: no temporary is left behind after the failure.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"logo.sec"});
}

TEST(PendingReplacement, ChangesNothingUntilCommittedAndLeavesNothingWhenDropped) {
    // Both temporary kinds must behave the same way.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const TemporaryKind kind(unnamed);
        TempFolder folder;
        const Bytes old{1, 2, 3};
        const std::string path = folder.write("01-03.sec", old);
        {
            PendingReplacement dropped;
            ASSERT_TRUE(dropped.prepare(path, Bytes(5000, 0x55)));
            EXPECT_EQ(ReadBytes(path), old);
        }
        // Dropping a prepared replacement without commit leaves no temporary entry in the folder.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"01-03.sec"});
        EXPECT_EQ(ReadBytes(path), old);

        PendingReplacement kept;
        ASSERT_TRUE(kept.prepare(path, Bytes(5000, 0x66)));
        EXPECT_EQ(ReadBytes(path), old);
        ASSERT_TRUE(kept.commit());
        EXPECT_EQ(ReadBytes(path), Bytes(5000, 0x66));
        // After commit there is still one entry, so the temporary took the file's name rather than
        // staying beside it.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"01-03.sec"});
    }
}

TEST(CreateFileContents, WritesOnlyUnderAFreeNameAndNeverReplaces) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const TemporaryKind kind(unnamed);
        TempFolder folder;
        const std::string taken = folder.write("taken.sec", Bytes{1});
        const std::string target = folder.write("target.sec", Bytes{2});
        fs::create_symlink(target, folder / "link.sec");
        fs::create_symlink(folder / "nowhere.sec", folder / "dangling.sec");
        for (const char* name : {"taken.sec", "link.sec", "dangling.sec"}) {
            // A dangling link counts as a taken name here, unlike ReplaceFileContents, which
            // creates a dangling link's target.
            EXPECT_EQ(CauseOf(CreateFileContents(folder / name, Bytes(100, 9))),
                      SystemError(EEXIST))
                << name;
        }
        EXPECT_EQ(ReadBytes(taken), Bytes{1});
        EXPECT_EQ(ReadBytes(target), Bytes{2});
        ASSERT_TRUE(CreateFileContents(folder / "new.sec", Bytes(100, 9)));
        EXPECT_EQ(ReadBytes(folder / "new.sec"), Bytes(100, 9));
        // Entries come back sorted, and "nowhere.sec" was never created through the dangling link.
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"dangling.sec", "link.sec", "new.sec",
                                                              "taken.sec", "target.sec"}));
    }
}

// A child saves over and over until it is killed at some moment of a save; whatever that
// moment, the folder then holds the saved file alone, whole.
TEST(ReplaceFileContents, SaveKilledBySignalLeavesNoTemporary) {
    // With 2 temporary kinds and 3 signals, this makes 72 children in all.
    constexpr int kKills = 12;
    const Bytes content(64 * 1024, 0x5A);
    for (const bool unnamed : {true, false}) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(::testing::Message()
                         << (unnamed ? "unnamed" : "named") << " temporary, signal " << signal);
            TempFolder folder;
            const std::string path = folder / "01-03.sec";
            // The folder is kept across kills, so from the first finished save on, each round
            // starts with the file present.
            for (int kill = 0; kill < kKills; ++kill) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // This is set only in the child, so the parent's choice is not changed.
                    AllowUnnamedTemporaries(unnamed);
                    for (;;) {
                        // A failed save exits with 3, which the WIFSIGNALED check below reports as
                        // a failure.
                        if (!ReplaceFileContents(path, content)) {
                            ::_exit(3);
                        }
                    }
                }
                // The delay grows from 5 ms to 38 ms at kill 11, so the signal lands at different
                // points of a save.
                std::this_thread::sleep_for(std::chrono::milliseconds(5 + 3 * kill));
                ::kill(child, signal);
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                // The child must have died of the signal itself rather than exiting on its own.
                ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
                EXPECT_EQ(WTERMSIG(status), signal);
                const std::vector<std::string> entries = folder.entries();
                // An empty folder means the child was killed before its first save finished; any
                // other entry is a leftover temporary.
                EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"01-03.sec"})
                    << "after kill " << kill << ": " << ::testing::PrintToString(entries);
                if (!entries.empty()) {
                    // When present, the file holds the whole content, never part of a save.
                    EXPECT_EQ(ReadBytes(path), content);
                }
                // Leftovers are removed so each later kill is judged on its own.
                for (const std::string& name : entries) {
                    if (name != "01-03.sec") {
                        fs::remove(folder.path() / name);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vantrel::testing
