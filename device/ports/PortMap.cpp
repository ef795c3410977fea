// SPDX-License-Identifier: MIT
// The COMn mapping: environment first, then the port file, then the default device.
#include "PortMap.h"

#include <cstdlib>
#include <functional>

#include "PortsPlatform.h"
#include "base/FileLock.h"

namespace gbp::ports {
namespace {

using vantrel::Error;

void CheckPort(int port) {
    if (port < kFirstPort || port > kLastPort) {
        throw Error("there is no port " + std::to_string(port) + "; ports are COM1 to COM6");
    }
}

std::optional<PortFile> LoadQuietly(const std::filesystem::path& path,
                                    std::vector<std::string>* warnings) {
    if (path.empty()) {
        return std::nullopt;
    }
    try {
        PortFile file = PortFile::Load(path);
        if (warnings != nullptr) {
            warnings->insert(warnings->end(), file.warnings().begin(), file.warnings().end());
        }
        return file;
    } catch (const Error& e) {
        if (warnings != nullptr) {
            warnings->push_back(std::string(e.what()) + "; the port file is not used");
        }
        return std::nullopt;
    }
}

Mapping Map(int port, const std::optional<PortFile>& file) {
    const std::string variable = "GBP_" + PortName(port);
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && value[0] != '\0') {
        return {port, value, Source::Environment, variable};
    }
    if (file) {
        if (std::optional<std::string> device = file->device(port)) {
            return {port, std::move(*device), Source::PortFile, PathText(file->path())};
        }
    }
    return {port, detail::DefaultDevice(port), Source::Default, {}};
}

// The port file's lock, a hidden file beside it, which every change holds from its read to its
// replacement, so that changes made at once (two `ports set`, the window's port menu) all land.
// Nothing where the folder is read-only: no one can change the file there.
std::optional<vantrel::FileLock> LockPortFile(const std::filesystem::path& portFile) {
    const std::filesystem::path folder = portFile.parent_path();
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        throw Error(vantrel::ErrorKind::Io,
                    "cannot create the folder " + PathText(folder) + ": " + error.message(), {},
                    error);
    }
    const std::filesystem::path lock = folder / ("." + portFile.filename().string() + ".lock");
    vantrel::Result<vantrel::FileLock> held = vantrel::FileLock::Acquire(PathText(lock));
    if (held) {
        return std::move(held).value();
    }
    const std::error_code cause = held.error().cause();
    if (cause == std::errc::permission_denied || cause == std::errc::read_only_file_system ||
        cause == std::errc::operation_not_permitted) {
        return std::nullopt;
    }
    throw Error(vantrel::ErrorKind::Io, "cannot lock " + PathText(lock) + ": " + cause.message(),
                {}, cause);
}

// Loads the port file, changes it with `change` and saves it when `change` says so, all under
// the port file's lock. Returns what `change` did.
bool ChangePortFile(const std::filesystem::path& portFile,
                    const std::function<bool(PortFile&)>& change) {
    if (portFile.empty()) {
        throw Error("there is no home folder to keep the port file in");
    }
    const std::optional<vantrel::FileLock> lock = LockPortFile(portFile);
    PortFile file = PortFile::Load(portFile);
    if (!change(file)) {
        return false;
    }
    file.save();
    return true;
}

}  // namespace

std::string_view SourceName(Source source) {
    switch (source) {
        case Source::Environment:
            return "environment";
        case Source::PortFile:
            return "port file";
        case Source::Default:
            break;
    }
    return "default";
}

Mapping MapPort(int port, const std::filesystem::path& portFile,
                std::vector<std::string>* warnings) {
    CheckPort(port);
    return Map(port, LoadQuietly(portFile, warnings));
}

std::vector<Mapping> MapPorts(const std::filesystem::path& portFile,
                              std::vector<std::string>* warnings) {
    const std::optional<PortFile> file = LoadQuietly(portFile, warnings);
    std::vector<Mapping> mappings;
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        mappings.push_back(Map(port, file));
    }
    return mappings;
}

std::string SetPort(int port, const std::string& device, const std::filesystem::path& portFile,
                    const std::filesystem::path& devRoot) {
    CheckPort(port);
    std::string stored = device;
    // Adapters get the next free ttyUSBn or ttyACMn each time they are plugged in; their
    // by-id link names the adapter itself.
    if (device.starts_with("/dev/ttyUSB") || device.starts_with("/dev/ttyACM")) {
        stored = StableLink(device, devRoot).value_or(device);
    } else if (std::optional<std::string> name = detail::SystemDeviceName(device)) {
        stored = std::move(*name);  // "COM12" kept as Windows opens it, "\\.\COM12"
    }
    ChangePortFile(portFile, [&](PortFile& file) {
        file.set(port, stored);
        return true;
    });
    return stored;
}

bool UnsetPort(int port, const std::filesystem::path& portFile) {
    CheckPort(port);
    return ChangePortFile(portFile, [port](PortFile& file) { return file.unset(port); });
}

PortChoice ParsePortChoice(std::string_view text) {
    if (const std::optional<int> port = ParsePortName(text)) {
        return {port, {}};
    }
    if (text.starts_with('/')) {
        return {std::nullopt, std::string(text)};
    }
    if (std::optional<std::string> device = detail::SystemDeviceName(text)) {
        return {std::nullopt, std::move(*device)};
    }
    throw Error("'" + std::string(text) +
                "' is not a port: give COM1 to COM6 or a device path such as /dev/ttyUSB0");
}

}  // namespace gbp::ports
