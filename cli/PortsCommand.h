// SPDX-License-Identifier: MIT
// vantrel-cli ports: the serial ports this machine has, the device each of COM1 to COM6 stands
// for, and the user's choice of device for a COM name kept in the port file.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "device/ports/SerialPorts.h"

namespace vantrel::cli {

// Where the command looks: the system's trees and the port file. Tests point them elsewhere.
struct PortsPlaces {
    gbp::ports::SystemRoots roots;
    std::filesystem::path portFile;  // empty: the user's port file
};

// Runs `ports` on its words (those after "ports"): none lists; "set COMn DEVICE" and
// "unset COMn" change the port file. Returns 0 done, 2 failed, 64 wrong words.
int RunPortsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const PortsPlaces& places = {});

}  // namespace vantrel::cli
