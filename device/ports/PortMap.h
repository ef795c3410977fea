// SPDX-License-Identifier: MIT
// Which device each of COM1 to COM6 stands for, and changing that in the user's port file.
// The device library maps its port numbers with MapPort(); the command-line tool and the window
// show and change the same mapping.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PortFile.h"
#include "SerialPorts.h"

namespace gbp::ports {

// Where a port's device comes from, in the order they are consulted.
enum class Source {
    Environment,  // the variable GBP_COMn, set and not empty
    PortFile,     // a line COMn=DEVICE of the user's port file
    Default,      // /dev/ttyS0 for COM1 up to /dev/ttyS5 for COM6
};

struct Mapping {
    int port = 0;        // 1 to 6
    std::string device;  // the path that is opened
    Source source = Source::Default;
    // Where that is set, as the user would look for it: "GBP_COM4", the port file's path, or
    // empty for the default.
    std::string origin;
};

// "environment", "port file" or "default".
std::string_view SourceName(Source source);

// The device for COMn (n from 1 to 6). A port file that cannot be read counts as absent. Lines
// of the port file that were ignored, and the reason it could not be read, are added to
// `warnings` when given. Throws vantrel::Error only for a port outside 1 to 6.
Mapping MapPort(int port, const std::filesystem::path& portFile = DefaultPortFilePath(),
                std::vector<std::string>* warnings = nullptr);
// MapPort() of COM1 to COM6, reading the port file once.
std::vector<Mapping> MapPorts(const std::filesystem::path& portFile = DefaultPortFilePath(),
                              std::vector<std::string>* warnings = nullptr);

// Stores COMn=DEVICE in the port file (see PortFile::save()), and returns what was stored: a
// /dev/ttyUSB* or /dev/ttyACM* device is stored as its /dev/serial/by-id/ link where it has
// one, so that the setting survives plugging the adapter in again; on Windows "COM12" is stored
// as "\\.\COM12". Throws vantrel::Error for a port outside 1 to 6, a device that is not one of
// this system (PortFile::set()), a port file that cannot be read or written. Other lines of the
// file, comments and ignored lines included, are kept. The read, the change and the replacement
// hold the port file's lock (a hidden `.NAME.lock` beside it), so that settings stored at once by
// several programs are all kept.
std::string SetPort(int port, const std::string& device,
                    const std::filesystem::path& portFile = DefaultPortFilePath(),
                    const std::filesystem::path& devRoot = "/");
// Drops COMn from the port file; false when the file did not set it (the file is then left
// alone). Throws vantrel::Error as SetPort() does.
bool UnsetPort(int port, const std::filesystem::path& portFile = DefaultPortFilePath());

// A port as given on a command line: "COM1" to "COM6" (any letter case), or a device path.
struct PortChoice {
    std::optional<int> port;  // set for COMn
    std::string device;       // set for a path
};
// Throws vantrel::Error when `text` is neither.
PortChoice ParsePortChoice(std::string_view text);

}  // namespace gbp::ports
