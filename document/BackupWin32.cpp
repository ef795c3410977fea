// SPDX-License-Identifier: MIT
// The backup folder on Windows: in the user's local application data, as Windows programs keep
// theirs.
#include <cstdlib>

#include "base/FileIo.h"
#include "document/Backup.h"
#include "document/BackupPlatform.h"

namespace vantrel {

std::string BackupFolder() {
    // The wide variable: the narrow one is in the ANSI code page, and paths here are UTF-8.
    const wchar_t* appData = _wgetenv(L"LOCALAPPDATA");
    if (appData == nullptr || appData[0] == L'\0') {
        return {};
    }
    return Utf8FromPath(std::filesystem::path(appData) / "vantrel" / "backups");
}

namespace detail {

bool MakeUserFolder(const std::filesystem::path& folder) {
    // A folder below the user's profile is the user's alone already.
    std::error_code error;
    return std::filesystem::create_directory(folder, error);
}

bool LocalTime(std::time_t now, std::tm& local) {
    return ::localtime_s(&local, &now) == 0;
}

}  // namespace detail
}  // namespace vantrel
