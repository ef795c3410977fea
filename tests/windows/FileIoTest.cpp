// SPDX-License-Identifier: MIT
// Whole-file reads and replacing writes through the system's own calls (Windows handles in the
// Windows build): contents, refusals with the user's wording, and nothing left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/FileIo.h"
#include "base/FileLock.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// 1 MiB is above the 70000-byte case, so no read here meets the limit unless a test passes its
// own.
constexpr std::size_t kMaxBytes = 1 << 20;

// A failed read is a non-fatal expectation, so the test goes on with the empty bytes that ReadInto
// leaves.
Bytes Read(const std::string& path) {
    Bytes bytes;
    const std::error_code error = ReadInto(path, kMaxBytes, bytes);
    EXPECT_FALSE(error) << path << ": " << error.message();
    return bytes;
}

TEST(FileIo, ReplacesAndCreatesFilesLeavingNoTemporaryBehind) {
    TempFolder folder;
    const std::string path = folder / "01-03.sec";
    // The sequence shrinks from five bytes to one and then to none, so a replacement that kept the
    // old tail would show. It ends with 70000 bytes.
    const Bytes cases[] = {{1, 2, 3, 4, 5}, {9}, {}, Bytes(70000, 0xA5)};
    for (const Bytes& bytes : cases) {
        ASSERT_TRUE(ReplaceFileContents(path, bytes)) << bytes.size() << " bytes";
        EXPECT_EQ(Read(path), bytes);
        // entries() lists hidden names as well, so a temporary left behind by a replace would
        // appear here.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"01-03.sec"});
    }
}

// `path` in UTF-8: path::string() gives the ANSI code page on Windows.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

TEST(FileIo, TakesUtf8NamesBeyondTheAnsiCodePage) {
    TempFolder folder;
    const std::string path = Utf8(folder.path()) + "/logo-\xC3\xA9\xE2\x82\xAC.sec";  // logo-é€
    const Bytes bytes = {7, 7, 7};
    ASSERT_TRUE(ReplaceFileContents(path, bytes));
#ifdef _WIN32
    // The name the system holds, spelt in UTF-16 independently of our conversion.
    EXPECT_TRUE(fs::exists(folder.path() / L"logo-\u00E9\u20AC.sec"));
#else
    // The expected name comes from a u8 literal, not from Utf8(), so a wrong conversion cannot
    // agree with itself.
    EXPECT_TRUE(fs::exists(folder.path() / u8"logo-\u00E9\u20AC.sec"));
#endif
    EXPECT_EQ(Read(path), bytes);

    // A missing file in a folder that only UTF-8 spells is still told from a missing folder.
    fs::create_directory(folder.path() / u8"dossier-\u00E9");
    // An existing folder without the file maps to "File not found"; a folder that does not exist
    // maps to "Invalid filename".
    const struct {
        std::string path;
        const char* message;
    } missing[] = {
        {Utf8(folder.path()) + "/dossier-\xC3\xA9/missing.sec", "File not found"},
        {Utf8(folder.path()) + "/absent-\xC3\xA9/missing.sec", "Invalid filename"},
    };
    for (const auto& c : missing) {
        const Result<Bytes> read = ReadWholeFile(c.path, kMaxBytes);
        ASSERT_FALSE(read) << c.path;
        EXPECT_STREQ(read.error().what(), c.message) << c.path;
    }
}

TEST(FileIo, RefusesWhatIsNoFileWithTheUsersMessage) {
    TempFolder folder;
    fs::create_directory(folder.path() / "folder");
    const Bytes bytes = {1};
    struct Case {
        const char* name;
        std::string path;
        bool write;
        const char* message;
    };
    // A folder is refused as "File access denied" both when read and when written over.
    const Case cases[] = {
        {"read a missing file", folder / "missing.sec", false, "File not found"},
        {"read from a missing folder", folder / "no/such.sec", false, "Invalid filename"},
        {"read a folder", folder / "folder", false, "File access denied"},
        {"write into a missing folder", folder / "no/such.sec", true, "Invalid filename"},
        {"write over a folder", folder / "folder", true, "File access denied"},
    };
    for (const Case& c : cases) {
        // Only the step that c.write selects touches the disk; the other result is never examined.
        const Result<void> written = c.write ? ReplaceFileContents(c.path, bytes) : Result<void>();
        const Result<Bytes> read =
            c.write ? Result<Bytes>(Bytes()) : ReadWholeFile(c.path, kMaxBytes);
        const Error& error = c.write ? written.error() : read.error();
        ASSERT_FALSE(c.write ? written.ok() : read.ok()) << c.name;
        EXPECT_STREQ(error.what(), c.message) << c.name << ": " << error.cause();
    }
    // The refused write left the folder a folder, and no temporary remains beside it.
    EXPECT_TRUE(fs::is_directory(folder.path() / "folder"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"folder"});
}

TEST(FileIo, CreatesOnlyUnderAFreeNameAndNeverReplaces) {
    TempFolder folder;
    const std::string taken = folder.write("taken.sec", Bytes{1});
    // The existing file is refused with EEXIST and keeps its single byte 1.
    EXPECT_EQ(CauseOf(CreateFileContents(taken, Bytes{2})), SystemError(EEXIST));
    EXPECT_EQ(Read(taken), Bytes{1});
    ASSERT_TRUE(CreateFileContents(folder / "new.sec", Bytes{3, 4}));
    EXPECT_EQ(Read(folder / "new.sec"), (Bytes{3, 4}));
    // entries() sorts, so the two names compare in alphabetical order.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"new.sec", "taken.sec"}));
}

TEST(FileIo, FileLockIsFreeAgainOnceDropped) {
    TempFolder folder;
    const std::string lock = folder / "ports.lock";
    {
        // The lock lives only in this block and is dropped at its end.
        const Result<FileLock> first = FileLock::Acquire(lock);
        ASSERT_TRUE(first);
    }
    // A second lock would wait for ever were the first still held.
    EXPECT_TRUE(FileLock::Acquire(lock));
}

// With a limit of 100, the 101-byte file is refused with EFBIG, and the pre-filled {42} is
// cleared. With a limit of 101, the same file is read whole, so a file exactly at the limit
// passes.
TEST(FileIo, RefusesAFileLargerThanTheLimitBeforeReadingIt) {
    TempFolder folder;
    const std::string path = folder.write("big.sec", Bytes(101, 1));
    Bytes bytes = {42};
    EXPECT_EQ(ReadInto(path, 100, bytes), SystemError(EFBIG));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadInto(path, 101, bytes), std::error_code());
    EXPECT_EQ(bytes.size(), 101u);
}

}  // namespace
}  // namespace vantrel::testing
