// SPDX-License-Identifier: MIT
// The port mapping on Windows: COM1 to COM6 are the system's own ports, so there is no port
// file, and a port beyond COM6 may be named as Windows names it.
#include "PortFile.h"
#include "PortsPlatform.h"

namespace gbp::ports {

std::filesystem::path DefaultPortFilePath() {
    return {};
}

namespace detail {

std::optional<std::string> NoPortFileReason() {
    return "Windows keeps no port file: COM1 to COM6 are its own ports";
}

std::string DefaultDevice(int port) {
    return "\\\\.\\" + PortName(port);
}

std::optional<std::string> SystemDeviceName(std::string_view text) {
    // A port beyond COM6 or a device by its Windows name: "COM12" or "\\.\COM12".
    if (text.starts_with("\\\\")) {
        return std::string(text);
    }
    if (text.size() > 3 && (text.starts_with("COM") || text.starts_with("com"))) {
        return "\\\\.\\" + std::string(text);
    }
    return std::nullopt;
}

}  // namespace detail
}  // namespace gbp::ports
