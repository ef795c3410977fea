// SPDX-License-Identifier: MIT
// The port mapping on Windows: the port file in the user's roaming application data, and COMn
// standing for the system's own COMn by default; a port beyond COM6 is named as Windows names it.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "PortFile.h"
#include "PortsPlatform.h"

namespace gbp::ports {

std::filesystem::path DefaultPortFilePath() {
    // %APPDATA% first, as the system sets it for every program (and as tests point it elsewhere).
    if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData != nullptr) {
        if (const std::filesystem::path folder(appData); folder.is_absolute()) {
            return folder / "gbp" / "ports.conf";
        }
    }
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return std::filesystem::path(folder) / "gbp" / "ports.conf";
    }
    return {};
}

namespace detail {

std::string_view DeviceForm() {
    return "a Windows device name such as \\\\.\\COM7";
}

bool IsDevice(std::string_view device) {
    return device.starts_with("\\\\");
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
