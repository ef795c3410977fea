// SPDX-License-Identifier: MIT
// What the backup folder does differently on each system, for Backup.cpp; BackupPosix.cpp and
// BackupWin32.cpp each give one system's answers.
#pragma once

#include <ctime>
#include <filesystem>

namespace vantrel::detail {

// Makes the one folder `folder` (its parent exists), readable by the user alone; false when it
// was not made, also when it was there already.
bool MakeUserFolder(const std::filesystem::path& folder);

// `now` in local time; false when it cannot be converted.
bool LocalTime(std::time_t now, std::tm& local);

}  // namespace vantrel::detail
