// SPDX-License-Identifier: MIT
// Reading and atomically rewriting the user's port file, through the ground floor's whole-file
// read and replacing write.
#include "PortFile.h"

#include <cerrno>

#include "PortsPlatform.h"
#include "base/FileIo.h"

namespace gbp::ports {
namespace {

using vantrel::Error;
using vantrel::ErrorKind;

// Warnings past this many are summed up in one line: a binary file must not flood stderr.
constexpr std::size_t kMaxWarnings = 20;

// Strips spaces, tabs and carriage returns from both ends, so a file saved with CRLF endings reads
// like one with LF; for example "  COM1=/dev/ttyS0\r" becomes "COM1=/dev/ttyS0".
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

// Only bytes below 0x20 and DEL fail; bytes from 0x80 up pass, so a UTF-8 device path counts as
// printable.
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
    // A 50-byte text keeps its first 40 bytes and ends in "...'" instead of "'".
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
    // Capping the device at 4,088 bytes keeps the line that set() builds, "COMn=" plus the device,
    // within kMaxLineLength, so Load() accepts what set() stores.
    if (device.size() > kMaxLineLength - 8) {
        return "names a device path that is too long";
    }
    if (!Printable(device)) {
        return "names a device with control characters in it";
    }
    // The form of a device is the platform's: detail::IsDevice judges it and detail::DeviceForm()
    // words the message.
    if (!detail::IsDevice(device)) {
        return "names " + Quoted(device) + ", which is not " + std::string(detail::DeviceForm());
    }
    // Reading trims blanks around a device, so the file cannot keep one at its end.
    if (device.back() == ' ') {
        return "names a device that ends in a blank, which the port file cannot keep";
    }
    return {};
}

// The text of the port file at `path`; `missing` is set when there is none.
std::string ReadPortFileText(const std::filesystem::path& path, bool& missing) {
    const std::string name = PathText(path);
    vantrel::Result<std::vector<std::uint8_t>> bytes =
        vantrel::ReadWholeFile(name, kMaxPortFileBytes);
    if (bytes) {
        return {bytes->begin(), bytes->end()};
    }
    // ENOENT, and ENOTDIR when a folder on the path is a file, both mean there is no port file;
    // Load() then returns one without lines.
    const std::error_code cause = bytes.error().cause();
    if (cause == vantrel::SystemError(ENOENT) || cause == vantrel::SystemError(ENOTDIR)) {
        missing = true;
        return {};
    }
    // EFBIG is taken as the file passing kMaxPortFileBytes.
    if (cause == vantrel::SystemError(EFBIG)) {
        throw Error(ErrorKind::Io,
                    name + " is larger than " + std::to_string(kMaxPortFileBytes / 1024) +
                        " KiB, so it is not a port file",
                    {}, cause);
    }
    // A folder, a FIFO or a device in the file's place is refused before it is opened.
    std::error_code ignored;
    // The file's kind is checked only after the read failed, to word the error; if this check
    // itself fails, the generic message below is used.
    if (std::filesystem::exists(path, ignored) &&
        !std::filesystem::is_regular_file(path, ignored)) {
        throw Error(ErrorKind::Io, name + " is not a regular file", {}, cause);
    }
    throw Error(ErrorKind::Io, "cannot read " + name + ": " + cause.message(), {}, cause);
}

}  // namespace

// Exactly four characters, the last a digit from '1' to '6': "com3" gives 3, while "COM7", "COM0"
// and "COM10" give nothing.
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

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

PortFile PortFile::Load(const std::filesystem::path& path) {
    PortFile file;
    file.m_path = path;
    bool missing = false;
    const std::string text = ReadPortFileText(path, missing);
    if (missing) {
        // The returned file keeps its path, so save() can still create the file.
        return file;
    }
    std::size_t ignored = 0;
    // Every ignored line is counted, but only the first kMaxWarnings get their own message; the
    // rest are summed up after the loop.
    const auto warn = [&](std::size_t number, const std::string& why) {
        if (++ignored <= kMaxWarnings) {
            file.m_warnings.push_back(PathText(path.filename()) + " line " +
                                      std::to_string(number) + ": " + why + ", ignored");
        }
    };
    std::size_t start = 0;
    // Splits the text on '\n'. A last line without a newline is still read, and a trailing newline
    // adds no empty line, because start then equals the size. For example, "a\nb" and "a\nb\n"
    // both give two lines.
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // The raw, untrimmed text is kept, so text() writes ignored lines and comments back byte
        // for byte.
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
        // The checks run in order and only the first that fails is reported: an overlong line
        // warns only of its length.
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
        file.m_warnings.push_back(PathText(path.filename()) + ": " +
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

// Lines of other ports are kept in order. The port's first line is replaced in place, and its
// later and shadowed lines are dropped. For example, [#c, COM2=a, COM2=b (shadowed), COM3=c] with
// set(2, "d") becomes [#c, COM2=d, COM3=c]. If the port had no line, the new one is appended.
void PortFile::set(int port, const std::string& device) {
    if (port < kFirstPort || port > kLastPort) {
        throw Error("there is no port " + std::to_string(port) + "; ports are COM1 to COM6");
    }
    if (const std::string problem = DeviceProblem(device); !problem.empty()) {
        throw Error(PortName(port) + " " + problem);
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
    // Returning false here, before anything is erased, lets ChangePortFile skip the save, so the
    // file is left unchanged.
    if (!device(port)) {
        return false;
    }
    std::erase_if(m_lines,
                  [port](const Line& line) { return line.port == port || line.shadowed == port; });
    return true;
}

// Every line ends in '\n', the last one too, so a file read without a final newline gains one when
// saved.
std::string PortFile::text() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

void PortFile::save() const {
    // An empty path is what the missing-home case leaves in m_path.
    if (m_path.empty()) {
        throw Error("there is no home folder to keep the port file in");
    }
    // A port file that is a symlink (kept with other dotfiles) stays one: its target is replaced.
    std::filesystem::path target = m_path;
    std::error_code error;
    // symlink_status does not follow the link; weakly_canonical resolves it even when the end of
    // the link's chain does not exist yet.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_path, error))) {
        target = std::filesystem::weakly_canonical(m_path, error);
        if (error) {
            throw Error(ErrorKind::Io, "cannot follow " + PathText(m_path) + ": " + error.message(),
                        {}, error);
        }
    }
    const std::filesystem::path folder = target.parent_path();
    // The folder is taken from the resolved target and is created if missing; a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw Error(ErrorKind::Io,
                    "cannot create the folder " + PathText(folder) + ": " + error.message(), {},
                    error);
    }
    const std::string content = text();
    // Load() refuses a larger file whole, with every setting in it.
    if (content.size() > kMaxPortFileBytes) {
        throw Error("cannot write " + PathText(m_path) + ": it would be larger than " +
                    std::to_string(kMaxPortFileBytes / 1024) + " KiB, which is no port file");
    }
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    if (const vantrel::Result<void> written = vantrel::ReplaceFileContents(PathText(m_path), bytes);
        !written) {
        const std::error_code cause = written.error().cause();
        throw Error(ErrorKind::Io, "cannot write " + PathText(m_path) + ": " + cause.message(), {},
                    cause);
    }
}

}  // namespace gbp::ports
