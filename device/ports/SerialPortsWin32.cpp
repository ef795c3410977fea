// SPDX-License-Identifier: MIT
// Serial port discovery on Windows: the COM names among the system's MS-DOS device names, each
// with the kernel device it stands for (e.g. "\Device\Serial0", "\Device\VCP0").
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <exception>
#include <vector>

#include "SerialPorts.h"

namespace gbp::ports {
namespace {

// The whole list of MS-DOS device names; it grows with the drives and ports a machine has.
constexpr DWORD kMaxNamesChars = 1 << 20;

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                            size, nullptr, nullptr);
    }
    return narrow;
}

// "COM" and a number from 1 to 256, in any letter case.
bool IsComName(const std::wstring& name) {
    if (name.size() < 4 || name.size() > 6 || std::towupper(name[0]) != L'C' ||
        std::towupper(name[1]) != L'O' || std::towupper(name[2]) != L'M' || name[3] == L'0') {
        return false;
    }
    return std::all_of(name.begin() + 3, name.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::vector<std::wstring> DosDeviceNames() {
    std::vector<wchar_t> buffer(16 * 1024);
    for (;;) {
        const DWORD got =
            QueryDosDeviceW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got != 0) {
            buffer.resize(got);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= kMaxNamesChars) {
            return {};
        }
        buffer.resize(buffer.size() * 4);
    }
    std::vector<std::wstring> names;
    for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        const std::wstring name(buffer.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// The kernel device behind an MS-DOS name: its first target.
std::wstring Target(const std::wstring& name) {
    std::vector<wchar_t> buffer(4096);
    const DWORD got =
        QueryDosDeviceW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    return got == 0 ? std::wstring() : std::wstring(buffer.data());
}

// COM2 before COM10.
std::size_t Number(const std::string& name) {
    return static_cast<std::size_t>(std::stoul(name.substr(3)));
}

}  // namespace

std::vector<SerialPort> ListSerialPorts(const SystemRoots&) {
    std::vector<SerialPort> ports;
    try {
        for (const std::wstring& name : DosDeviceNames()) {
            if (!IsComName(name)) {
                continue;
            }
            SerialPort port;
            port.name = Narrow(name);
            std::transform(port.name.begin(), port.name.end(), port.name.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
            port.device = "\\\\.\\" + port.name;
            port.driver = Narrow(Target(name));
            ports.push_back(std::move(port));
        }
    } catch (const std::exception&) {
        return ports;  // discovery never throws: what was found so far
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPort& a, const SerialPort& b) {
        return Number(a.name) < Number(b.name);
    });
    return ports;
}

std::optional<std::string> StableLink(const std::string&, const std::filesystem::path&) {
    return std::nullopt;
}

}  // namespace gbp::ports
