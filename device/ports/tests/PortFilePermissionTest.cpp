// SPDX-License-Identifier: MIT
// The port file where the user may not write: a write-protected file is refused as a section
// file is, never replaced. Runs as an ordinary user (root writes every file).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "PortMap.h"
#include "tests/support/TempFolder.h"

namespace gbp::ports {
namespace {

TEST(PortFilePermission, WriteProtectedFileIsNotReplaced) {
    ASSERT_NE(::geteuid(), 0u) << "this refusal cannot happen to root";
    vantrel::testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "gbp" / "ports.conf";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "COM1=/dev/ttyS0\n";
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    try {
        SetPort(1, "/dev/ttyS3", file);
        FAIL() << "a write-protected port file was replaced";
    } catch (const vantrel::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + file.string() + ": Permission denied");
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "COM1=/dev/ttyS0\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

}  // namespace
}  // namespace gbp::ports
