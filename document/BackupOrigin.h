// SPDX-License-Identifier: MIT
// Where each backup came from: the port and the device an Upload read it from, kept in a small
// file beside the backup, so that the backup itself stays the device's entry byte for byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/Transfer.h"

namespace vantrel {

struct BackupOrigin {
    std::string port;    // "COM4", or the device path the port was named by
    std::string device;  // the device opened, as its /dev/serial/by-id/ name where it has one
};

// The port and device a transfer on `port` opens, as the device library maps it.
BackupOrigin OriginOf(const DevicePort& port);

// The file beside a backup that tells its origin: the backup's path with ".origin" appended.
std::string OriginFileOf(const std::string& backupPath);

// Writes `origin` beside the backup at `backupPath`, unless a file there tells one already (a
// backup found to hold the same bytes keeps where it first came from). Returns the failure, if
// any; the backup is kept either way.
[[nodiscard]] Result<void> RecordBackupOrigin(const std::string& backupPath,
                                              const BackupOrigin& origin);

// What the origin file beside a backup tells; nothing when there is none or it cannot be read.
std::optional<BackupOrigin> ReadBackupOrigin(const std::string& backupPath);

// One backup in the folder, as `vantrel-cli backups` lists it.
struct BackupEntry {
    std::string path;
    std::string time;  // "YYYY-MM-DD HH:MM:SS", local time, from the file's name
    std::optional<BackupOrigin> origin;
    // Each slot's logo size as "WxH"; "invalid" for a block that fails the header test,
    // "unreadable" for a file that cannot be read.
    std::string startupLogo;
    std::string shutdownLogo;
};

// The backups in `folder`, oldest first; files that are not backups are left out. Empty for a
// folder that does not exist.
std::vector<BackupEntry> ListBackups(const std::string& folder);

}  // namespace vantrel
