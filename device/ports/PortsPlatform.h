// SPDX-License-Identifier: MIT
// What the port mapping and the port file do differently on each system, for PortMap.cpp and
// PortFile.cpp; PortsPosix.cpp and PortsWin32.cpp each give one system's answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gbp::ports::detail {

// What a device of this system looks like, for messages: "an absolute path".
std::string_view DeviceForm();
// Whether `device` has that form: a path from the root on POSIX, "\\.\NAME" on Windows.
bool IsDevice(std::string_view device);

// The device COMn stands for when neither the environment nor the port file names one.
std::string DefaultDevice(int port);

// A device named the system's own way on a command line (beyond "COMn" and absolute paths), or
// nothing when `text` is no such name.
std::optional<std::string> SystemDeviceName(std::string_view text);

}  // namespace gbp::ports::detail
