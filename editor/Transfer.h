// Download and Upload: the logo section moved between the SectionBuffer and NVM entry 1/3 of
// the device, through the device library.
#pragma once

#include <cstdint>
#include <string>

#include "editor/EditorState.h"
#include "editor/UserInterface.h"

namespace vantrel {

// The port a transfer opens: COM1 to COM6 by number, as the window's port group gives it (the
// device library maps the number to a device), or a device named by its path.
struct DevicePort {
    DevicePort(std::uint8_t comNumber) : number(comNumber) {}  // NOLINT: a port number is a port
    static DevicePort Device(std::string path) {
        DevicePort port(0);
        port.device = std::move(path);
        return port;
    }

    std::uint8_t number = 0;  // 1 to 6; 0 when `device` names the port
    std::string device;
};

// "Download" on a port. Device failures are shown in "Error" boxes through `ui`; the caption
// returns to WindowTitle on every path.
void Download(EditorState& state, UserInterface& ui, const DevicePort& port);

// "Upload" on a port: erases the entry and writes SectionLength bytes.
void Upload(EditorState& state, UserInterface& ui, const DevicePort& port);

}  // namespace vantrel
