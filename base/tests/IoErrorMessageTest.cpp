// SPDX-License-Identifier: MIT
// The wording of a failed file step: this system's error numbers mapped onto the platform's
// I/O codes and their messages.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/FileIo.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

TEST(IoErrorMessage, MapsEachErrorNumberToTheUsersMessage) {
    struct Case {
        std::error_code error;
        bool folderExists;
        const char* message;
    };
    const Case cases[] = {
        {SystemError(ENOENT), true, "File not found"},
        {SystemError(ENOENT), false, "Invalid filename"},
        {SystemError(ENOTDIR), true, "Invalid filename"},
        {SystemError(ENAMETOOLONG), true, "Invalid filename"},
        {SystemError(ELOOP), true, "Invalid filename"},
        {SystemError(EMFILE), true, "Too many open files"},
        {SystemError(ENFILE), true, "Too many open files"},
        {SystemError(EACCES), true, "File access denied"},
        {SystemError(EPERM), true, "File access denied"},
        {SystemError(EROFS), true, "File access denied"},
        {SystemError(EISDIR), true, "File access denied"},
        {FileError::ShortRead, true, "Read beyond end of file"},
        {FileError::ShortWrite, true, "Disk full"},
        {SystemError(ENOSPC), true, "Disk full"},
        {SystemError(EDQUOT), true, "Disk full"},
        {SystemError(EFBIG), true, "I/O error 27"},
        // The platform's codes 4 and 5 are EINTR and EIO here, which mean something else.
        {SystemError(EINTR), true, "I/O error 4"},
        {SystemError(EIO), true, "I/O error 5"},
        // Only a missing file depends on the folder.
        {SystemError(EACCES), false, "File access denied"},
        {SystemError(ENOTDIR), false, "Invalid filename"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.error, c.folderExists), c.message)
            << c.error << ", folder " << (c.folderExists ? "exists" : "missing");
    }
}

TEST(IoErrorMessage, LooksUpTheFolderOfThePath) {
    TempFolder folder;
    WriteBytes(folder / "file", {});
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {folder / "missing.sec", "File not found"},
        {folder / "missing/x.sec", "Invalid filename"},
        {folder / "file/x.sec", "Invalid filename"},
        {"/missing-vantrel-file.sec", "File not found"},
        {"missing-vantrel-file.sec", "File not found"},  // in the current folder
        {"", "Invalid filename"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IoErrorMessageFor(SystemError(ENOENT), c.path), c.message)
            << "path '" << c.path << "'";
    }
}

// Outcomes of our own are told apart from system errors by their category, not by a number
// that a system error could also have: 100 and 101 are network errors on Linux.
TEST(IoErrorMessage, SystemErrorsNeverReadAsOurOwnOutcomes) {
    EXPECT_EQ(IoErrorMessage(SystemError(100), true), "I/O error 100");
    EXPECT_EQ(IoErrorMessage(SystemError(101), true), "I/O error 101");
    EXPECT_EQ(IoErrorMessage(SystemError(ENETDOWN), true), "I/O error " + std::to_string(ENETDOWN));
    EXPECT_EQ(IoErrorMessage(FileError::ShortRead, true), "Read beyond end of file");
    EXPECT_EQ(IoErrorMessage(FileError::ShortWrite, true), "Disk full");
}

}  // namespace
}  // namespace vantrel::testing
