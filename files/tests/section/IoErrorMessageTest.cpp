// The wording of a failed file step: this system's error numbers mapped onto the platform's
// I/O codes and their messages.
#include <gtest/gtest.h>

#include <cerrno>

#include "files/FileIo.h"
#include "files/tests/section/SectionTestUtil.h"

namespace vantrel::testing {
namespace {

TEST(IoErrorMessage, MapsEachErrorNumberToTheUsersMessage) {
    struct Case {
        int error;
        bool folderExists;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, true, "File not found"},
        {ENOENT, false, "Invalid filename"},
        {ENOTDIR, true, "Invalid filename"},
        {ENAMETOOLONG, true, "Invalid filename"},
        {ELOOP, true, "Invalid filename"},
        {EMFILE, true, "Too many open files"},
        {ENFILE, true, "Too many open files"},
        {EACCES, true, "File access denied"},
        {EPERM, true, "File access denied"},
        {EROFS, true, "File access denied"},
        {EISDIR, true, "File access denied"},
        {kShortRead, true, "Read beyond end of file"},
        {kShortWrite, true, "Disk full"},
        {ENOSPC, true, "Disk full"},
        {EDQUOT, true, "Disk full"},
        {EFBIG, true, "I/O error 27"},
        // The platform's codes 4 and 5 are EINTR and EIO here, which mean something else.
        {EINTR, true, "I/O error 4"},
        {EIO, true, "I/O error 5"},
        // Only a missing file depends on the folder.
        {EACCES, false, "File access denied"},
        {ENOTDIR, false, "Invalid filename"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.error, c.folderExists), c.message)
            << "errno " << c.error << ", folder " << (c.folderExists ? "exists" : "missing");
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
        EXPECT_EQ(IoErrorMessageFor(ENOENT, c.path), c.message) << "path '" << c.path << "'";
    }
}

}  // namespace
}  // namespace vantrel::testing
