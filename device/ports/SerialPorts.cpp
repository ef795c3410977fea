// SPDX-License-Identifier: MIT
// Serial port discovery from sysfs and /dev/serial/by-id.
#include "SerialPorts.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace gbp::ports {
namespace {

namespace fs = std::filesystem;

// sysfs attributes are one short line; anything past this is not one of those we read.
constexpr std::size_t kMaxAttribute = 256;
// How far above a tty's device its USB device or its driver may sit: the USB device is the
// interface's parent, and the serial-base layer of recent kernels adds two levels.
constexpr int kMaxClimb = 6;

// `path` of the running system (e.g. "/dev/ttyUSB0") inside `root`.
fs::path Within(const fs::path& root, const fs::path& path) {
    return (root / path.relative_path()).lexically_normal();
}

std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(kMaxAttribute, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// The last part of where a sysfs link such as "driver" or "subsystem" points; empty if none.
std::string LinkName(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.filename().string();
}

// The driver of the hardware behind a tty. Recent kernels put a generic "serial-base" port
// and controller between a UART and its tty; their drivers ("port", "ctrl") say nothing.
std::string Driver(fs::path dir, const fs::path& sysRoot) {
    for (int level = 0; level < kMaxClimb && dir != sysRoot && dir.has_relative_path(); ++level) {
        if (LinkName(dir / "subsystem") != "serial-base") {
            if (std::string name = LinkName(dir / "driver"); !name.empty()) {
                return name;
            }
        }
        dir = dir.parent_path();
    }
    return {};
}

std::optional<UsbInfo> Usb(fs::path dir, const fs::path& sysRoot) {
    for (int level = 0; level < kMaxClimb && dir != sysRoot && dir.has_relative_path(); ++level) {
        std::error_code error;
        if (fs::exists(dir / "idVendor", error) && fs::exists(dir / "idProduct", error)) {
            return UsbInfo{ReadAttribute(dir / "idVendor"), ReadAttribute(dir / "idProduct"),
                           ReadAttribute(dir / "serial"), ReadAttribute(dir / "manufacturer"),
                           ReadAttribute(dir / "product")};
        }
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// ttyS2 before ttyS10: the trailing numbers compare as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9') {
            --digits;
        }
        std::string number = s.substr(digits);
        number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
        return std::pair{s.substr(0, digits), number};
    };
    const auto [prefixA, numberA] = split(a);
    const auto [prefixB, numberB] = split(b);
    if (prefixA != prefixB) {
        return prefixA < prefixB;
    }
    if (numberA.size() != numberB.size()) {
        return numberA.size() < numberB.size();
    }
    return numberA != numberB ? numberA < numberB : a < b;
}

}  // namespace

std::optional<std::string> StableLink(const std::string& device, const fs::path& devRoot) {
    const fs::path byId = Within(devRoot, "/dev/serial/by-id");
    const fs::path wanted = Within(devRoot, device);
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError) {
            continue;
        }
        const fs::path resolved =
            target.is_absolute() ? Within(devRoot, target) : (byId / target).lexically_normal();
        if (resolved == wanted) {
            found.push_back("/dev/serial/by-id/" + it->path().filename().string());
        }
    }
    if (found.empty()) {
        return std::nullopt;
    }
    return *std::min_element(found.begin(), found.end());
}

std::vector<SerialPort> ListSerialPorts(const SystemRoots& roots) {
    std::error_code rootError;
    const fs::path sysRoot = fs::weakly_canonical(fs::absolute(roots.sys), rootError);
    std::vector<SerialPort> ports;
    std::error_code error;
    for (fs::directory_iterator it(Within(sysRoot, "/sys/class/tty"), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code itemError;
        const fs::path device = fs::canonical(it->path() / "device", itemError);
        if (itemError) {
            continue;  // a virtual terminal or pseudo-terminal: no hardware behind it
        }
        // serial_core reports the UART type; 0 is a slot where no UART answered.
        if (ReadAttribute(it->path() / "type") == "0") {
            continue;
        }
        SerialPort port;
        port.name = it->path().filename().string();
        port.device = "/dev/" + port.name;
        port.byId = StableLink(port.device, roots.dev).value_or("");
        port.driver = Driver(device, sysRoot);
        port.usb = Usb(device, sysRoot);
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return NaturalLess(a.name, b.name); });
    return ports;
}

}  // namespace gbp::ports
