// SPDX-License-Identifier: MIT
// The backup folder of the logo section: where it is, how its files are named, and which of them
// is the newest.
#include "document/Backup.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "document/BackupPlatform.h"
#include "logo/LogoSection.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "01-03-";
constexpr std::string_view kSuffix = ".sec";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
// Past this many files made within one second something is wrong with the folder.
constexpr unsigned kMostPerSecond = 1000;

// Where a backup's name puts it among the others: its time stamp, then its number (1 for a name
// without one). Plain name order would put "-10" before "-2" and "-2" before the bare name.
struct BackupRank {
    std::string stamp;
    unsigned number = 1;

    auto operator<=>(const BackupRank&) const = default;
};

std::optional<BackupRank> RankOf(std::string_view name) {
    if (name.size() < kPrefix.size() + kStampLength + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::string_view stamp = name.substr(kPrefix.size(), kStampLength);
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (i == 8 ? stamp[i] != '-' : !digit) {
            return std::nullopt;
        }
    }
    std::string_view rest = name.substr(kPrefix.size() + kStampLength);
    rest.remove_suffix(kSuffix.size());
    BackupRank rank{std::string(stamp), 1};
    if (rest.empty()) {
        return rank;
    }
    if (rest.size() < 2 || rest[0] != '-' || rest[1] == '0') {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(rest.data() + 1, rest.data() + rest.size(), rank.number);
    if (error != std::errc() || end != rest.data() + rest.size() || rank.number < 2) {
        return std::nullopt;
    }
    return rank;
}

std::optional<fs::path> NewestBackup(const fs::path& folder) {
    std::optional<BackupRank> best;
    fs::path bestPath;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<BackupRank> rank = RankOf(it->path().filename().string());
        std::error_code ignored;
        if (rank && it->is_regular_file(ignored) && (!best || *best < *rank)) {
            best = rank;
            bestPath = it->path();
        }
    }
    return best ? std::optional(bestPath) : std::nullopt;
}

bool HoldsExactly(const fs::path& file, std::span<const std::uint8_t> entry) {
    const Result<std::vector<std::uint8_t>> bytes =
        ReadWholeFile(Utf8FromPath(file), kSectionBufferSize);
    return bytes && std::equal(bytes->begin(), bytes->end(), entry.begin(), entry.end());
}

// mkdir -p with mode 0700 for each folder it makes; folders that exist keep their mode.
bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !MakeFolders(parent)) {
        return false;
    }
    return detail::MakeUserFolder(folder) || fs::is_directory(folder, error);
}

// A name that is there, or whose presence cannot be told: either way not one to write to.
bool Taken(const fs::path& path) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    return type != fs::file_type::not_found;
}

}  // namespace

std::string KeepBackup(const std::string& folder, std::span<const std::uint8_t> entry,
                       std::time_t now) {
    if (folder.empty()) {
        throw Error(
            ErrorKind::Io,
            "Cannot create file " + std::string(kPrefix) + LocalStamp(now) + std::string(kSuffix),
            "There is no data folder to keep it in.");
    }
    if (const auto newest = NewestBackup(PathFromUtf8(folder));
        newest && HoldsExactly(*newest, entry)) {
        return Utf8FromPath(*newest);
    }
    return CreateNumberedFile(folder, std::string(kPrefix) + LocalStamp(now), entry, "backups");
}

std::string CreateNumberedFile(const std::string& folder, const std::string& stem,
                               std::span<const std::uint8_t> bytes, std::string_view kind) {
    const fs::path base = PathFromUtf8(folder);
    const auto named = [&](unsigned number) {
        return base / (number == 1 ? stem + std::string(kSuffix)
                                   : stem + "-" + std::to_string(number) + std::string(kSuffix));
    };
    fs::path path = named(1);
    if (!MakeFolders(base)) {
        throw Error(ErrorKind::Io, "Cannot create file " + Utf8FromPath(path),
                    "The folder " + folder + " cannot be made or is not a folder.");
    }
    // The file is created only under a free name, never over one: writers of the same second
    // each take the next number.
    for (unsigned number = 1; number <= kMostPerSecond; ++number) {
        path = named(number);
        if (Taken(path)) {
            continue;
        }
        const std::string name = Utf8FromPath(path);
        const Result<void> created = CreateFileContents(name, bytes);
        if (created) {
            return name;
        }
        if (created.error().cause() != SystemError(EEXIST)) {
            throw Error(ErrorKind::Io, "Cannot create file " + name,
                        created.error().cause().message(), created.error().cause());
        }
    }
    throw Error(ErrorKind::Io, "Cannot create file " + Utf8FromPath(path),
                "Too many " + std::string(kind) + " of the same second.");
}

std::string LocalStamp(std::time_t now) {
    std::tm local{};
    char text[kStampLength + 1] = {};
    if (!detail::LocalTime(now, local) ||
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) != kStampLength) {
        return "00000000-000000";
    }
    return text;
}

}  // namespace vantrel
