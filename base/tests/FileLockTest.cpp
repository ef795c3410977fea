// SPDX-License-Identifier: MIT
// The file lock: processes that read, change and replace one file under it lose none of each
// other's changes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/FileIo.h"
#include "base/FileLock.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

// Each child adds one to the number in `counter` several times, with a pause between its read
// and its write that lets every other child read the same number were the lock not held.
TEST(FileLock, ProcessesTakeTurnsAcrossReadChangeAndReplace) {
    constexpr int kChildren = 6;
    constexpr int kRounds = 5;
    TempFolder folder;
    const std::string counter = folder.write("counter", Bytes{'0'});
    const std::string lock = folder / "counter.lock";
    pid_t children[kChildren] = {};
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0; round < kRounds; ++round) {
                Result<FileLock> held = FileLock::Acquire(lock);
                Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(counter, 64);
                if (!held || !bytes) {
                    ::_exit(3);
                }
                const int value = std::stoi(std::string(bytes->begin(), bytes->end()));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const std::string next = std::to_string(value + 1);
                if (!ReplaceFileContents(counter, Bytes(next.begin(), next.end()))) {
                    ::_exit(4);
                }
            }
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(ReadBytes(counter), Bytes({'3', '0'}));
}

TEST(FileLock, IsFreeAgainOnceDroppedOrMovedFrom) {
    TempFolder folder;
    const std::string lock = folder / "a.lock";
    {
        Result<FileLock> first = FileLock::Acquire(lock);
        ASSERT_TRUE(first);
        FileLock moved = std::move(first).value();
        (void)moved;
    }
    // A second lock in this process would wait for ever if the first were still held.
    EXPECT_TRUE(FileLock::Acquire(lock));

    const Result<FileLock> missingFolder = FileLock::Acquire(folder / "no/a.lock");
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.error().cause(), SystemError(ENOENT));
    EXPECT_STREQ(missingFolder.error().what(), "Invalid filename");
}

}  // namespace
}  // namespace vantrel::testing
