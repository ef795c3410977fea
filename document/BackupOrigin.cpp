// SPDX-License-Identifier: MIT
// The origin file beside a backup, and the listing of the backup folder.
#include "document/BackupOrigin.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <tuple>

#include "base/FileIo.h"
#include "device/ports/PortMap.h"
#include "document/Document.h"
#include "logo/LogoBlock.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The origin file's name is the backup's path with this appended, so "x.sec" gets "x.sec.origin";
// BackupRank refuses that name because it does not end in ".sec", so the listing never takes an
// origin file for a backup.
constexpr std::string_view kOriginSuffix = ".origin";
// ReadBackupOrigin matches lines by these prefixes, and a later line with the same key overwrites
// an earlier one.
constexpr std::string_view kPortKey = "port=";
constexpr std::string_view kDeviceKey = "device=";
// An origin file holds two short lines; anything longer is not one of ours.
constexpr std::size_t kMaxOriginBytes = 4096;

// "01-03-YYYYMMDD-HHMMSS.sec" or "01-03-YYYYMMDD-HHMMSS-N.sec": its time stamp and number.
std::optional<std::tuple<std::string, unsigned>> BackupRank(std::string_view name) {
    constexpr std::string_view prefix = "01-03-";
    constexpr std::string_view suffix = ".sec";
    constexpr std::size_t stampLength = 15;
    // The 15-character stamp is 8 digits, a '-' at index 8, then 6 digits; the length test (6 + 15
    // + 4 = 25 at least) keeps the slices below inside the name.
    if (name.size() < prefix.size() + stampLength + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view stamp = name.substr(prefix.size(), stampLength);
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i == 8 ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9')) {
            return std::nullopt;
        }
    }
    std::string_view rest = name.substr(prefix.size() + stampLength);
    rest.remove_suffix(suffix.size());
    // A name without "-N" ranks as 1, so it sorts before its "-2" and "-3" siblings of the same
    // second.
    unsigned number = 1;
    if (!rest.empty()) {
        // A bare "-" or a suffix not starting with '-' is refused.
        if (rest.size() < 2 || rest[0] != '-') {
            return std::nullopt;
        }
        // from_chars takes no sign and stops at the first non-digit, so "-2x" leaves `end` short
        // and is refused; a number too large for unsigned gives an error and is refused too.
        const auto [end, error] =
            std::from_chars(rest.data() + 1, rest.data() + rest.size(), number);
        if (error != std::errc() || end != rest.data() + rest.size()) {
            return std::nullopt;
        }
    }
    return std::tuple(std::string(stamp), number);
}

// "YYYYMMDD-HHMMSS" as "YYYY-MM-DD HH:MM:SS".
std::string ReadableStamp(const std::string& stamp) {
    // Relies on the stamp BackupRank has checked; the slices after index 9 skip the '-' between
    // date and time.
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// A line of text may not carry a line break into the file it is written to.
std::string OneLine(std::string text) {
    // ReadBackupOrigin splits on '\n', so a break inside a value would start a new line that could
    // read as another key.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

std::string LogoSize(const SectionBuffer& section, LogoSlot slot) {
    const BlockHeader header = ReadBlockHeader(section, slot);
    if (!header.valid()) {
        return "invalid";
    }
    // Width 96 and height 92 give "96x92".
    return std::to_string(header.width) + "x" + std::to_string(header.height);
}

}  // namespace

BackupOrigin OriginOf(const DevicePort& port) {
    BackupOrigin origin;
    // A port named by a device path records that path as both port and device.
    if (!port.device.empty()) {
        origin.port = port.device;
        origin.device = port.device;
    } else {
        origin.port = gbp::ports::PortName(port.number);
        try {
            origin.device = gbp::ports::MapPort(port.number).device;
        } catch (const std::exception&) {
            // A number outside COM1 to COM6 maps to nothing; the port's name says all there is.
        }
    }
    // Where StableLink has a stable name for the device, that name replaces it.
    if (const std::optional<std::string> link = gbp::ports::StableLink(origin.device)) {
        origin.device = *link;
    }
    return origin;
}

std::string OriginFileOf(const std::string& backupPath) {
    return backupPath + std::string(kOriginSuffix);
}

Result<void> RecordBackupOrigin(const std::string& backupPath, const BackupOrigin& origin) {
    const std::string file = OriginFileOf(backupPath);
    std::error_code ignored;
    // An existing origin file is kept as it is; with the error_code form a failed check counts as
    // absent, and the write is tried.
    if (fs::exists(PathFromUtf8(file), ignored)) {
        return {};
    }
    const std::string text = std::string(kPortKey) + OneLine(origin.port) + "\n" +
                             std::string(kDeviceKey) + OneLine(origin.device) + "\n";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // The returned error names the origin file and carries the underlying cause and its message.
    if (const Result<void> written = ReplaceFileContents(file, bytes); !written) {
        const std::error_code error = written.error().cause();
        return Error(ErrorKind::Io, "Cannot create file " + file, error.message(), error);
    }
    return {};
}

std::optional<BackupOrigin> ReadBackupOrigin(const std::string& backupPath) {
    const Result<std::vector<std::uint8_t>> read =
        ReadWholeFile(OriginFileOf(backupPath), kMaxOriginBytes);
    // Any failed read gives nothing rather than a partial origin.
    if (!read) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    BackupOrigin origin;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        // find gives npos when no '\n' is left; the min clamps it so the last line is taken whole.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (line.starts_with(kPortKey)) {
            origin.port = line.substr(kPortKey.size());
        } else if (line.starts_with(kDeviceKey)) {
            origin.device = line.substr(kDeviceKey.size());
        }
        // Drops the line and its '\n'. Lines with neither key are skipped, and an empty file gives
        // an origin with both fields empty, not nothing.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return origin;
}

std::vector<BackupEntry> ListBackups(const std::string& folder) {
    std::vector<std::pair<std::tuple<std::string, unsigned>, BackupEntry>> found;
    std::error_code error;
    // A missing folder sets `error` in the constructor, so the loop never runs; an error while
    // stepping stops it, keeping what was found.
    for (fs::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end;
         it.increment(error)) {
        const std::u8string name8 = it->path().filename().u8string();
        const std::string name(name8.begin(), name8.end());
        const auto rank = BackupRank(name);
        std::error_code ignored;
        // A folder or other non-regular entry with a backup's name is skipped; a failed type check
        // counts as not regular.
        if (!rank || !it->is_regular_file(ignored)) {
            continue;
        }
        const std::u8string path8 = it->path().u8string();
        BackupEntry entry;
        entry.path = std::string(path8.begin(), path8.end());
        entry.time = ReadableStamp(std::get<0>(*rank));
        entry.origin = ReadBackupOrigin(entry.path);
        Document document;
        // Each backup is loaded into a throwaway Document only to read its two block headers.
        if (document.loadSection(entry.path)) {
            entry.startupLogo = LogoSize(document.section, kStartupSlot);
            entry.shutdownLogo = LogoSize(document.section, kShutdownSlot);
        } else {
            entry.startupLogo = entry.shutdownLogo = "unreadable";
        }
        found.emplace_back(*rank, std::move(entry));
    }
    // Ranks compare stamp first, and fixed-width digit stamps compare as text in time order, then
    // number; equal ranks, such as a plain name and its "-1" form, keep no set order.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BackupEntry> entries;
    for (auto& [rank, entry] : found) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace vantrel
