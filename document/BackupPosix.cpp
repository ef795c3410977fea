// SPDX-License-Identifier: MIT
// The backup folder on POSIX systems: in the XDG data folder, made with mode 0700.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "document/Backup.h"
#include "document/BackupPlatform.h"

namespace vantrel {

std::string BackupFolder() {
    namespace fs = std::filesystem;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return (fs::path(dataHome) / "vantrel" / "backups").string();
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return (fs::path(home) / ".local" / "share" / "vantrel" / "backups").string();
}

namespace detail {

bool MakeUserFolder(const std::filesystem::path& folder) {
    return ::mkdir(folder.c_str(), S_IRWXU) == 0;
}

bool LocalTime(std::time_t now, std::tm& local) {
    return ::localtime_r(&now, &local) != nullptr;
}

}  // namespace detail
}  // namespace vantrel
