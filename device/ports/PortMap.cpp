// The COMn mapping: environment first, then the port file, then the default device.
#include "PortMap.h"

#include <cstdlib>

#include "PortsPlatform.h"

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
            return {port, std::move(*device), Source::PortFile, file->path().string()};
        }
    }
    return {port, detail::DefaultDevice(port), Source::Default, {}};
}

PortFile LoadForChange(const std::filesystem::path& portFile) {
    if (portFile.empty()) {
        throw Error(detail::NoPortFileReason().value_or(
            "there is no home folder to keep the port file in"));
    }
    return PortFile::Load(portFile);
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
    }
    PortFile file = LoadForChange(portFile);
    file.set(port, stored);
    file.save();
    return stored;
}

bool UnsetPort(int port, const std::filesystem::path& portFile) {
    CheckPort(port);
    PortFile file = LoadForChange(portFile);
    if (!file.unset(port)) {
        return false;
    }
    file.save();
    return true;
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
