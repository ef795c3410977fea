// SPDX-License-Identifier: MIT
// Backups of the device's logo section, kept as section files in the user's data folder before
// an Upload erases the entry. Vantrel never removes them: they are the user's data.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace vantrel {

// $XDG_DATA_HOME/vantrel/backups, or ~/.local/share/vantrel/backups when XDG_DATA_HOME is unset,
// empty or not an absolute path. Empty when no home folder can be found either.
std::string BackupFolder();

// Keeps `entry` (at least one byte) as a section file in `folder`, creating the folder and its
// missing parents with mode 0700. The file is named 01-03-YYYYMMDD-HHMMSS.sec after `now` in
// local time, with -2, -3 ... before ".sec" when the name is taken, and written whole under a
// free name without replacing any file (CreateFileContents), so that programs backing up at once
// each keep their own. When the newest backup in the folder already holds exactly these bytes
// no file is written and its path is returned. Returns the path of the file holding `entry`;
// throws Error("Cannot create file PATH") when it cannot be kept.
std::string KeepBackup(const std::string& folder, std::span<const std::uint8_t> entry,
                       std::time_t now);

// Writes `bytes` to a new file STEM.sec in `folder`, or STEM-2.sec, STEM-3.sec ... when the name
// is taken, never over an existing file, so that writers of the same second each keep their own.
// Makes the folder and its missing parents with mode 0700. Returns the file's path; throws
// Error("Cannot create file PATH") with the reason when it cannot be written. `kind` names the
// files in the reason for too many of one second ("backups").
std::string CreateNumberedFile(const std::string& folder, const std::string& stem,
                               std::span<const std::uint8_t> bytes, std::string_view kind);

// `now` in local time as YYYYMMDD-HHMMSS, the stamp in the names of backups and recovery files;
// 00000000-000000 when the time cannot be converted.
std::string LocalStamp(std::time_t now);

}  // namespace vantrel
