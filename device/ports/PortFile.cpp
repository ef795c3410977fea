// Reading and atomically rewriting the user's port file.
#include "PortFile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>

namespace gbp::ports {
namespace {

// Warnings past this many are summed up in one line: a binary file must not flood stderr.
constexpr std::size_t kMaxWarnings = 20;

[[maybe_unused]] std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool Printable(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

// A piece of a line fit to quote in a warning: control bytes as '?', cut after 40 bytes.
std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        out += u < 0x20 || u == 0x7F ? '?' : text[i];
    }
    return out + (text.size() > 40 ? "...'" : "'");
}

// Why `device` cannot stand for a port, or empty when it can.
std::string DeviceProblem(std::string_view device) {
    if (device.empty()) {
        return "names no device";
    }
    if (device.size() > kMaxLineLength - 8) {
        return "names a device path that is too long";
    }
    if (!Printable(device)) {
        return "names a device with control characters in it";
    }
    if (device.front() != '/') {
        return "names " + Quoted(device) + ", which is not an absolute path";
    }
    return {};
}

#ifdef _WIN32
// Windows has no port file: COM1 to COM6 are the system's own ports.
std::string ReadSmallFile(const std::filesystem::path&, bool& missing) {
    missing = true;
    return {};
}
#else
std::string ReadSmallFile(const std::filesystem::path& path, bool& missing) {
    // O_NONBLOCK: a FIFO put in the file's place must not hang the caller in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            missing = true;
            return {};
        }
        throw PortsError("cannot read " + path.string() + ": " + LastError().message(),
                         LastError());
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw PortsError(path.string() + " is not a regular file",
                         std::make_error_code(std::errc::invalid_argument));
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const std::error_code error = LastError();
            ::close(fd);
            throw PortsError("cannot read " + path.string() + ": " + error.message(), error);
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMaxPortFileBytes) {
            ::close(fd);
            throw PortsError(path.string() + " is larger than " +
                                 std::to_string(kMaxPortFileBytes / 1024) +
                                 " KiB, so it is not a port file",
                             std::make_error_code(std::errc::file_too_large));
        }
    }
    ::close(fd);
    return text;
}

void WriteAll(int fd, std::string_view text, const std::filesystem::path& shownAs) {
    while (!text.empty()) {
        const ssize_t sent = ::write(fd, text.data(), text.size());
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            const std::error_code error =
                sent < 0 ? LastError() : std::make_error_code(std::errc::io_error);
            throw PortsError("cannot write " + shownAs.string() + ": " + error.message(), error);
        }
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
}
#endif

}  // namespace

std::optional<int> ParsePortName(std::string_view name) {
    if (name.size() != 4 || (name[0] != 'C' && name[0] != 'c') ||
        (name[1] != 'O' && name[1] != 'o') || (name[2] != 'M' && name[2] != 'm') ||
        name[3] < '0' + kFirstPort || name[3] > '0' + kLastPort) {
        return std::nullopt;
    }
    return name[3] - '0';
}

std::string PortName(int port) {
    return "COM" + std::to_string(port);
}

std::filesystem::path DefaultPortFilePath() {
#ifdef _WIN32
    return {};
#else
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "gbp" / "ports.conf";
    }
    std::string home;
    if (const char* value = std::getenv("HOME"); value != nullptr && value[0] == '/') {
        home = value;
    } else if (const passwd* user = getpwuid(getuid());
               user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        home = user->pw_dir;
    } else {
        return {};
    }
    return std::filesystem::path(home) / ".config" / "gbp" / "ports.conf";
#endif
}

PortFile PortFile::Load(const std::filesystem::path& path) {
    PortFile file;
    file.m_path = path;
    bool missing = false;
    const std::string text = ReadSmallFile(path, missing);
    if (missing) {
        return file;
    }
    std::size_t ignored = 0;
    const auto warn = [&](std::size_t number, const std::string& why) {
        if (++ignored <= kMaxWarnings) {
            file.m_warnings.push_back(path.filename().string() + " line " + std::to_string(number) +
                                      ": " + why + ", ignored");
        }
    };
    std::size_t start = 0;
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        Line line{text.substr(start, end - start), 0, {}, 0};
        start = end + 1;
        const std::string_view content = Trim(line.text);
        if (content.empty() || content.front() == '#') {
            file.m_lines.push_back(std::move(line));
            continue;
        }
        const std::size_t equals = content.find('=');
        const std::optional<int> port = equals == std::string_view::npos
                                            ? std::nullopt
                                            : ParsePortName(Trim(content.substr(0, equals)));
        if (line.text.size() > kMaxLineLength) {
            warn(number, "the line is too long");
        } else if (equals == std::string_view::npos) {
            warn(number, Quoted(content) + " is not COMn=DEVICE");
        } else if (!port) {
            warn(number, Quoted(Trim(content.substr(0, equals))) + " is not one of COM1 to COM6");
        } else if (const std::string_view device = Trim(content.substr(equals + 1));
                   !DeviceProblem(device).empty()) {
            warn(number, PortName(*port) + " " + DeviceProblem(device));
        } else if (file.device(*port)) {
            warn(number, PortName(*port) + " is set on an earlier line");
            line.shadowed = *port;
        } else {
            line.port = *port;
            line.device = device;
        }
        file.m_lines.push_back(std::move(line));
    }
    if (ignored > kMaxWarnings) {
        file.m_warnings.push_back(path.filename().string() + ": " +
                                  std::to_string(ignored - kMaxWarnings) + " more lines ignored");
    }
    return file;
}

std::optional<std::string> PortFile::device(int port) const {
    for (const Line& line : m_lines) {
        if (line.port == port) {
            return line.device;
        }
    }
    return std::nullopt;
}

void PortFile::set(int port, const std::string& device) {
    if (port < kFirstPort || port > kLastPort) {
        throw PortsError("there is no port " + std::to_string(port) + "; ports are COM1 to COM6",
                         std::make_error_code(std::errc::invalid_argument));
    }
    if (const std::string problem = DeviceProblem(device); !problem.empty()) {
        throw PortsError(PortName(port) + " " + problem,
                         std::make_error_code(std::errc::invalid_argument));
    }
    Line line{PortName(port) + "=" + device, port, device, 0};
    bool placed = false;
    std::vector<Line> kept;
    for (Line& old : m_lines) {
        if (old.port != port && old.shadowed != port) {
            kept.push_back(std::move(old));
        } else if (old.port == port && !placed) {
            kept.push_back(line);
            placed = true;
        }
    }
    if (!placed) {
        kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
}

bool PortFile::unset(int port) {
    if (!device(port)) {
        return false;
    }
    std::erase_if(m_lines,
                  [port](const Line& line) { return line.port == port || line.shadowed == port; });
    return true;
}

std::string PortFile::text() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

void PortFile::save() const {
#ifdef _WIN32
    throw PortsError("Windows keeps no port file: COM1 to COM6 are its own ports",
                     std::make_error_code(std::errc::not_supported));
#else
    if (m_path.empty()) {
        throw PortsError("there is no home folder to keep the port file in",
                         std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // A port file that is a symlink (kept with other dotfiles) stays one: its target is replaced.
    std::filesystem::path target = m_path;
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_path, error))) {
        target = std::filesystem::weakly_canonical(m_path, error);
        if (error) {
            throw PortsError("cannot follow " + m_path.string() + ": " + error.message(), error);
        }
    }
    const std::filesystem::path folder = target.parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw PortsError("cannot create the folder " + folder.string() + ": " + error.message(),
                         error);
    }
    mode_t mode = 0644;
    if (struct stat old{}; ::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    }
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw PortsError("cannot write in " + folder.string() + ": " + LastError().message(),
                         LastError());
    }
    try {
        WriteAll(fd, text(), temporary);
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
            throw PortsError("cannot write " + temporary + ": " + LastError().message(),
                             LastError());
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const std::error_code closeError = LastError();
        ::unlink(temporary.c_str());
        throw PortsError("cannot write " + temporary + ": " + closeError.message(), closeError);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::error_code renameError = LastError();
        ::unlink(temporary.c_str());
        throw PortsError("cannot replace " + target.string() + ": " + renameError.message(),
                         renameError);
    }
    // The rename itself reaches the disk only with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

}  // namespace gbp::ports
