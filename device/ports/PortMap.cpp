// The COMn mapping: environment first, then the port file, then the default device.
#include "PortMap.h"

#include <cstdlib>

namespace gbp::ports {
namespace {

void CheckPort(int port) {
    if (port < kFirstPort || port > kLastPort) {
        throw PortsError("there is no port " + std::to_string(port) + "; ports are COM1 to COM6",
                         std::make_error_code(std::errc::invalid_argument));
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
    } catch (const PortsError& e) {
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
#ifdef _WIN32
    return {port, "\\\\.\\" + PortName(port), Source::Default, {}};
#else
    return {port, "/dev/ttyS" + std::to_string(port - 1), Source::Default, {}};
#endif
}

PortFile LoadForChange(const std::filesystem::path& portFile) {
#ifdef _WIN32
    if (portFile.empty()) {
        throw PortsError("Windows keeps no port file: COM1 to COM6 are its own ports",
                         std::make_error_code(std::errc::not_supported));
    }
#endif
    if (portFile.empty()) {
        throw PortsError("there is no home folder to keep the port file in",
                         std::make_error_code(std::errc::no_such_file_or_directory));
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
#ifdef _WIN32
    // A port beyond COM6 or a device by its Windows name: "COM12" or "\\.\COM12".
    if (text.starts_with("\\\\")) {
        return {std::nullopt, std::string(text)};
    }
    if (text.size() > 3 && (text.starts_with("COM") || text.starts_with("com"))) {
        return {std::nullopt, "\\\\.\\" + std::string(text)};
    }
#endif
    throw PortsError("'" + std::string(text) +
                         "' is not a port: give COM1 to COM6 or a device path such as "
                         "/dev/ttyUSB0",
                     std::make_error_code(std::errc::invalid_argument));
}

}  // namespace gbp::ports
