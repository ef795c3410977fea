// SPDX-License-Identifier: MIT
// The recovery file: a section whose logos changed since it was last loaded, saved, downloaded or
// uploaded, kept in the user's data folder when the window closes, so that closing without a
// question loses no work.
#pragma once

#include <ctime>
#include <string>

#include "base/Error.h"
#include "document/Document.h"

namespace vantrel {

// $XDG_DATA_HOME/vantrel/recovery (~/.local/share/vantrel/recovery), beside BackupFolder(); on
// Windows under %LOCALAPPDATA%\vantrel. Empty when no data folder can be found.
std::string RecoveryFolder();

// When the document changed() since it was last kept, writes its section (sectionLength()
// bytes, as Save section would) to a new file 01-03-YYYYMMDD-HHMMSS.sec in `folder`, after `now`
// in local time, with -2, -3 ... when the name is taken; the folder and its missing parents are
// made with mode 0700. Returns the file's path, or empty when there was nothing to keep; or the
// failure ("Cannot create file PATH" with the reason).
[[nodiscard]] Result<std::string> KeepRecovery(const Document& document, const std::string& folder,
                                               std::time_t now);

}  // namespace vantrel
