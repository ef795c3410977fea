// SPDX-License-Identifier: MIT
// Whole-file reads and replacing writes. A failed step comes back as an Error whose message is
// the user's wording of it and whose cause() is the system's error number, or one of FileError's
// own outcomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/Error.h"

namespace vantrel {

// Paths are UTF-8 strings throughout Vantrel. These turn one into the filesystem library's path
// and back; a path made from a plain string would be read in the ANSI code page on Windows.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Outcomes of a file step that are no error of the operating system.
enum class FileError {
    ShortRead = 1,  // the file ended before the bytes asked for came in
    ShortWrite,     // the disk took fewer bytes than were written
};

const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

// A system error number as an error code.
inline std::error_code SystemError(int number) {
    return {number, std::system_category()};
}

// The failure of a file step on `path`: kind Io, IoErrorMessageFor() as its message, `cause` as
// its cause.
Error FileStepError(std::error_code cause, const std::string& path);

// Reads the whole file at `path`. Anything but a regular file is refused before it is read: a
// folder with EISDIR, a pipe, device or socket with EACCES. A file longer than `maxBytes` is
// refused with EFBIG. The failure's cause() is the failing step's error.
[[nodiscard]] Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                              std::size_t maxBytes);

// New contents for one file, written and flushed to disk beside it by prepare() and moved into
// its place by commit(), so that several files can be made ready before any of them changes.
// Whatever was prepared and not committed is removed when the object goes, and none of it
// outlives the process: the temporary file has no name until the moment of the rename where the
// filesystem allows (O_TMPFILE), and elsewhere SIGINT, SIGTERM and SIGHUP remove it first.
class PendingReplacement {
public:
    PendingReplacement() = default;
    PendingReplacement(const PendingReplacement&) = delete;
    PendingReplacement& operator=(const PendingReplacement&) = delete;
    ~PendingReplacement();

    // Writes `bytes` as the coming contents of `path`. Refuses a folder (EISDIR), a device or
    // pipe (EACCES) and a file this process may not open for writing (its errno). Through a
    // symbolic link it prepares the file the link names, which need not exist yet; the link is
    // kept. An existing file keeps its permissions. The failure's cause() is a system error or
    // FileError::ShortWrite; on failure nothing is left behind.
    [[nodiscard]] Result<void> prepare(const std::string& path,
                                       std::span<const std::uint8_t> bytes);

    // Renames the prepared file over its target in one step. On failure the old file is as it
    // was. Only once after a prepare() that succeeded.
    [[nodiscard]] Result<void> commit();

    // Gives the prepared file the target's name only while no file has it, replacing nothing:
    // a taken name (a symbolic link too) fails with EEXIST. Only once after a prepare() that
    // succeeded.
    [[nodiscard]] Result<void> commitAsNew();

private:
    // The platform's steps, each returning the failing step's error.
    std::error_code prepareFile(const std::string& path, std::span<const std::uint8_t> bytes);
    std::error_code commitFile();
    std::error_code commitNewFile();
    std::error_code NameUnnamedFile();
    void discard();

    std::string m_path;       // the path as given, for the messages
    int m_fd = -1;            // the unnamed temporary file, open until it has a name
    std::string m_target;     // the file to replace, symbolic links resolved
    std::string m_temporary;  // the temporary file's name, once it has one
    int m_cleanupSlot = -1;   // where the signal handler finds m_temporary
};

// Replaces the file at `path` with `bytes`: PendingReplacement's prepare() then commit(). On
// failure the old file is as it was and no new file is left behind.
[[nodiscard]] Result<void> ReplaceFileContents(const std::string& path,
                                               std::span<const std::uint8_t> bytes);

// Writes a new file at `path` holding `bytes`, whole or not at all, and only while no file has
// that name: a taken name fails with EEXIST and keeps what it names. PendingReplacement's
// prepare() then commitAsNew().
[[nodiscard]] Result<void> CreateFileContents(const std::string& path,
                                              std::span<const std::uint8_t> bytes);

// Whether replacements may use unnamed temporary files where the filesystem has them (the
// default); false forces the named temporaries of other filesystems, for their tests.
void AllowUnnamedTemporaries(bool allowed);

// The message the user reads for a failed file step. `folderExists` tells whether the folder
// that should hold the file exists, which separates a missing file ("File not found") from a
// missing path ("Invalid filename"), both ENOENT here.
std::string IoErrorMessage(std::error_code error, bool folderExists);

// IoErrorMessage for a step on `path`, looking up whether its folder exists.
std::string IoErrorMessageFor(std::error_code error, const std::string& path);

}  // namespace vantrel

template <>
struct std::is_error_code_enum<vantrel::FileError> : std::true_type {};
