// SPDX-License-Identifier: MIT
// Where each backup came from, and the listing of the backup folder that `vantrel-cli backups`
// prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/BackupOrigin.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

// The same backup gets two origins. The second call still succeeds, but only the first origin is
// read back. The newline inside the first device path comes back as a space, so one stored origin
// can never turn into extra lines.
TEST(BackupOrigin, TheFirstOriginStaysAndALineBreakCannotSplitIt) {
    TempFolder folder;
    const std::string backup = folder.write("01-03-20261213-050910.sec", {0});
    ASSERT_TRUE(RecordBackupOrigin(backup, {"COM4", "/dev/serial/by-id/usb-A\nport=COM9"}));
    // The same bytes kept again from elsewhere: the backup still came from where it first did.
    ASSERT_TRUE(RecordBackupOrigin(backup, {"COM2", "/dev/ttyS1"}));

    const std::optional<BackupOrigin> origin = ReadBackupOrigin(backup);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->port, "COM4");
    EXPECT_EQ(origin->device, "/dev/serial/by-id/usb-A port=COM9");
    // A backup path that was never written has no origin at all, rather than an empty one.
    EXPECT_FALSE(ReadBackupOrigin(folder / "none.sec"));
}

TEST(BackupOrigin, APortNamedByItsDeviceIsThatDevice) {
    // A port named by its path has no COM number, so the path fills both the port and the device
    // fields of its origin. A numbered port is named COM plus its number, so 4 gives COM4.
    const BackupOrigin origin = OriginOf(DevicePort::Device("/nonexistent/ttyUSB7"));
    EXPECT_EQ(origin.port, "/nonexistent/ttyUSB7");
    EXPECT_EQ(origin.device, "/nonexistent/ttyUSB7");
    EXPECT_EQ(OriginOf(DevicePort(4)).port, "COM4");
}

// Backups are listed in the order of the time in their names. Two files from the same second list
// the unnumbered name before the one ending in -2, and the empty file lists both logos as 0x0.
TEST(ListBackups, OldestFirstWithOriginAndBothLogosSizes) {
    TempFolder folder;
    // Block 1 of 8 × 2, block 2 of 4 × 1.
    const Bytes twoLogos = {8, 2, 0, 0, 0, 0, 0, 4, 1, 0, 0};
    const std::string newest =
        folder.write("01-03-20261213-050910-2.sec", {8, 2, 0, 0, 0, 0, 0, 97});
    const std::string middle = folder.write("01-03-20261213-050910.sec", twoLogos);
    const std::string oldest = folder.write("01-03-20260101-000000.sec", {});
    folder.write("notes.sec", twoLogos);
    ASSERT_TRUE(RecordBackupOrigin(middle, {"COM4", "/dev/serial/by-id/usb-A"}));

    const std::vector<BackupEntry> listed = ListBackups(folder.path().string());

    // Only three of the four files are listed, because notes.sec does not have a backup's
    // time-stamped name.
    ASSERT_EQ(listed.size(), 3u);
    const struct {
        std::string path, time, port, startup, shutdown;
    } expected[] = {
        {oldest, "2026-01-01 00:00:00", "", "0x0", "0x0"},
        {middle, "2026-12-13 05:09:10", "COM4", "8x2", "4x1"},
        {newest, "2026-12-13 05:09:10", "", "8x2", "invalid"},
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(listed[i].path, expected[i].path);
        EXPECT_EQ(listed[i].time, expected[i].time);
        // Only the middle backup had an origin recorded; the other two have none, which is
        // compared here as an empty port.
        EXPECT_EQ(listed[i].origin ? listed[i].origin->port : "", expected[i].port);
        EXPECT_EQ(listed[i].startupLogo, expected[i].startup);
        EXPECT_EQ(listed[i].shutdownLogo, expected[i].shutdown);
    }
    // A folder that does not exist gives an empty listing rather than an error.
    EXPECT_TRUE(ListBackups(folder / "none").empty());
}

}  // namespace
}  // namespace vantrel::testing
