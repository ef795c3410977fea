// SPDX-License-Identifier: MIT
// Where the recovery files go and how one is written.
#include "document/Recovery.h"

#include <filesystem>
#include <system_error>

#include "document/Backup.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Past this many recovery files made within one second something is wrong with the folder.
constexpr unsigned kMostPerSecond = 1000;

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Makes the folder and its missing parents, each new one readable by the user alone.
std::error_code MakeFolders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return {};
    }
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (const std::error_code parentError = MakeFolders(parent)) {
            return parentError;
        }
    }
    if (!fs::create_directory(folder, error)) {
        return error ? error : std::error_code();
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return error;
}

}  // namespace

std::string RecoveryFolder() {
    const std::string backups = BackupFolder();
    if (backups.empty()) {
        return {};
    }
    return Utf8Of(PathOf(backups).parent_path() / "recovery");
}

Result<std::string> KeepRecovery(const Document& document, const std::string& folder,
                                 std::time_t now) {
    if (!document.changed()) {
        return std::string();
    }
    const std::string stem = "01-03-" + LocalStamp(now);
    fs::path path = PathOf(folder) / (stem + ".sec");
    if (folder.empty()) {
        return Error(ErrorKind::Io, "Cannot create file " + stem + ".sec",
                     "There is no data folder to keep it in.");
    }
    if (const std::error_code error = MakeFolders(PathOf(folder))) {
        return Error(ErrorKind::Io, "Cannot create file " + Utf8Of(path), error.message(), error);
    }
    // A name whose presence cannot be told counts as taken.
    const auto taken = [](const fs::path& name) {
        std::error_code error;
        return fs::symlink_status(name, error).type() != fs::file_type::not_found;
    };
    for (unsigned number = 2; taken(path); ++number) {
        if (number > kMostPerSecond) {
            return Error(ErrorKind::Io, "Cannot create file " + Utf8Of(path),
                         "Too many recovery files of the same second.");
        }
        path = PathOf(folder) / (stem + "-" + std::to_string(number) + ".sec");
    }
    const std::string name = Utf8Of(path);
    const Result<void> written = document.writeSectionCopy(name);
    if (!written) {
        return Error(ErrorKind::Io, "Cannot create file " + name, written.error().details(),
                     written.error().cause());
    }
    return name;
}

}  // namespace vantrel
