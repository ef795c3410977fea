// SPDX-License-Identifier: MIT
// The port mapping on POSIX systems: the port file in the user's configuration folder, and
// COMn standing for /dev/ttyS(n-1) by default.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "PortFile.h"
#include "PortsPlatform.h"

namespace gbp::ports {

std::filesystem::path DefaultPortFilePath() {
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
}

namespace detail {

std::string_view DeviceForm() {
    return "an absolute path";
}

bool IsDevice(std::string_view device) {
    return device.starts_with('/');
}

std::string DefaultDevice(int port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::optional<std::string> SystemDeviceName(std::string_view) {
    return std::nullopt;
}

}  // namespace detail
}  // namespace gbp::ports
