// SPDX-License-Identifier: MIT
// The user's port file: lines `COMn=DEVICE` that name the device behind COM1 to COM6, read
// leniently and rewritten atomically with every other line kept as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace gbp::ports {

inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 6;
// A port file holds a few lines; a larger file is not one and is neither read nor rewritten.
inline constexpr std::uintmax_t kMaxPortFileBytes = 64 * 1024;
// Longer lines are malformed; a device path is far shorter.
inline constexpr std::size_t kMaxLineLength = 4096;

// 1 to 6 for "COM1" to "COM6" in any letter case; nothing for anything else.
std::optional<int> ParsePortName(std::string_view name);
// "COM4" for 4.
std::string PortName(int port);
// `path` in UTF-8, as the file functions of base/ and messages take it on every system.
std::string PathText(const std::filesystem::path& path);

// On POSIX, $XDG_CONFIG_HOME/gbp/ports.conf when XDG_CONFIG_HOME holds an absolute path,
// otherwise ~/.config/gbp/ports.conf (home from $HOME, else the password database). On Windows,
// %APPDATA%\gbp\ports.conf (the folder from the system when APPDATA is not an absolute path).
// Empty when there is no such folder.
std::filesystem::path DefaultPortFilePath();

class PortFile {
public:
    // The file at `path`; a missing file reads as one without lines. A line that is neither
    // blank, a `#` comment nor `COMn=DEVICE` with n from 1 to 6 and a device of this system (an
    // absolute path; on Windows `\\.\NAME`) is kept untouched but means nothing, and adds a
    // warning; so does a second line for the same port (the first counts). Throws
    // vantrel::Error when the file exists but cannot be read, is not a regular file or is larger
    // than kMaxPortFileBytes.
    static PortFile Load(const std::filesystem::path& path);

    // The device the file names for COMn, if it names one.
    std::optional<std::string> device(int port) const;
    // Names `device` for COMn: replaces the port's first line in place and drops its later
    // (ignored) ones, or appends a line. Throws vantrel::Error for a port outside 1 to 6 or a
    // device that is not one of this system (see Load()), has control characters or ends in a
    // blank (which reading would trim).
    void set(int port, const std::string& device);
    // Drops every line for COMn, ignored later ones too; false when none set it.
    bool unset(int port);

    // Replaces the file with text() as section files are replaced (base/FileIo.h): a temporary
    // file in the same folder, flushed to disk, renamed over the old one (through a symlink to
    // its target), never left behind; a write-protected file is refused. Creates the folder when
    // it is missing. A text() larger than kMaxPortFileBytes, which Load() would refuse, is not
    // written. Throws vantrel::Error (a file step's cause() the system's error); the old file is
    // then unchanged.
    void save() const;

    // The file's content as save() writes it.
    std::string text() const;
    const std::filesystem::path& path() const { return m_path; }
    // One line per ignored line of the file, e.g. "ports.conf line 3: COM9 is not a port".
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    struct Line {
        std::string text;
        int port = 0;  // 0: the line sets nothing
        std::string device;
        int shadowed = 0;  // a later line for this port, ignored; edits of the port drop it
    };

    std::filesystem::path m_path;
    std::vector<Line> m_lines;
    std::vector<std::string> m_warnings;
};

}  // namespace gbp::ports
