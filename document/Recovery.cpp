// SPDX-License-Identifier: MIT
// Where the recovery files go and how one is written.
#include "document/Recovery.h"

#include "base/FileIo.h"
#include "document/Backup.h"

namespace vantrel {
std::string RecoveryFolder() {
    const std::string backups = BackupFolder();
    if (backups.empty()) {
        return {};
    }
    // The recovery folder sits beside the backups folder: ".../vantrel/backups" gives
    // ".../vantrel/recovery".
    return Utf8FromPath(PathFromUtf8(backups).parent_path() / "recovery");
}

Result<std::string> KeepRecovery(const Document& document, const std::string& folder,
                                 std::time_t now) {
    // An unchanged document writes nothing and returns an empty path, which is a success, not a
    // failure.
    if (!document.changed()) {
        return std::string();
    }
    // The stem is made before the folder test so that the error can name the file.
    const std::string stem = "01-03-" + LocalStamp(now);
    if (folder.empty()) {
        return Error(ErrorKind::Io, "Cannot create file " + stem + ".sec",
                     "There is no data folder to keep it in.");
    }
    std::string path;
    // Attempt turns an Error thrown by CreateNumberedFile into a failed result.
    const Result<void> kept = Attempt([&] {
        path = CreateNumberedFile(folder, stem, document.sectionBytes(), "recovery files");
    });
    if (!kept) {
        return kept.error();
    }
    return path;
}

}  // namespace vantrel
