// SPDX-License-Identifier: MIT
// The ports command: a listing from sysfs and the port mapping, and edits of the port file.
#include "cli/PortsCommand.h"

#include <filesystem>
#include <vector>

#include "cli/Messages.h"
#include "device/ports/PortFile.h"
#include "device/ports/PortMap.h"

namespace vantrel::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 2;
constexpr int kUsage = 64;

// Printed after the message on every wrong use, so the user sees all three accepted forms.
constexpr const char* kPortsUsage =
    "usage: vantrel-cli ports\n"
    "       vantrel-cli ports set COMn DEVICE\n"
    "       vantrel-cli ports unset COMn\n";

// One line about a serial port: its device, driver, USB identity and stable name.
std::string Describe(const gbp::ports::SerialPort& port) {
    // Empty fields are left out; a port with only a driver gives "DEVICE  driver NAME", and byId
    // adds a second line indented six spaces beneath the listing's two-space indent.
    std::string line = port.device;
    if (!port.driver.empty()) {
        line += "  driver " + port.driver;
    }
    if (port.usb) {
        line += "  USB " + port.usb->vendorId + ":" + port.usb->productId;
        // Manufacturer and product each follow after one space; only the serial gets the "  serial
        // " label, which is chosen by comparing the field's address.
        for (const std::string* field :
             {&port.usb->manufacturer, &port.usb->product, &port.usb->serial}) {
            if (!field->empty()) {
                line += (field == &port.usb->serial ? "  serial " : " ") + *field;
            }
        }
    }
    if (!port.byId.empty()) {
        line += "\n      " + port.byId;
    }
    return line;
}

std::filesystem::path PortFile(const PortsPlaces& places) {
    // An empty portFile means the default path, so tests can point the command at their own file.
    return places.portFile.empty() ? gbp::ports::DefaultPortFilePath() : places.portFile;
}

// Always ends with kOk; warnings from reading the port file go to err, each kept on one line,
// while the listing goes to out.
int List(std::ostream& out, std::ostream& err, const PortsPlaces& places) {
    const std::vector<gbp::ports::SerialPort> ports = gbp::ports::ListSerialPorts(places.roots);
    out << "Serial ports of this machine:\n";
    if (ports.empty()) {
        out << "  none found\n";
    }
    for (const gbp::ports::SerialPort& port : ports) {
        out << "  " << Describe(port) << '\n';
    }
    std::vector<std::string> warnings;
    const std::vector<gbp::ports::Mapping> mappings =
        gbp::ports::MapPorts(PortFile(places), &warnings);
    for (const std::string& warning : warnings) {
        err << "vantrel-cli: " << OneLine(warning) << '\n';
    }
    out << "COM ports:\n";
    for (const gbp::ports::Mapping& mapping : mappings) {
        out << "  " << gbp::ports::PortName(mapping.port) << "  " << mapping.device << "  ("
            << gbp::ports::SourceName(mapping.source);
        if (!mapping.origin.empty()) {
            out << " " << mapping.origin;
        }
        out << ")\n";
    }
    return kOk;
}

}  // namespace

int RunPortsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const PortsPlaces& places) {
    const auto usage = [&](const std::string& message) {
        err << "vantrel-cli: " << OneLine(message) << '\n' << kPortsUsage;
        return kUsage;
    };
    if (args.empty()) {
        return List(out, err, places);
    }
    // The word count is part of the test: "set COM4" without a device, or "unset COM4 x", is wrong
    // usage, and both accepted forms guarantee that args[1] exists.
    const bool set = args[0] == "set" && args.size() == 3;
    const bool unset = args[0] == "unset" && args.size() == 2;
    if (!set && !unset) {
        return usage("ports takes nothing, 'set COMn DEVICE' or 'unset COMn'");
    }
    const std::optional<int> port = gbp::ports::ParsePortName(args[1]);
    if (!port) {
        return usage("unknown port '" + args[1] + "': use COM1 to COM6");
    }
    try {
        const std::filesystem::path file = PortFile(places);
        if (set) {
            // A device plugged in later is a fair choice: it is kept, with a word of warning.
            std::error_code unknown;
            // relative_path drops the leading root, so "/dev/ttyUSB0" becomes "dev/ttyUSB0" and is
            // joined under places.roots.dev instead of replacing it, as joining an absolute path
            // would.
            const std::filesystem::path device = std::filesystem::path(args[2]).relative_path();
            // Warns only when exists answers false without an error; if the check itself fails, no
            // warning is printed and the device is stored anyway.
            if (!std::filesystem::exists(places.roots.dev / device, unknown) && !unknown) {
                err << "vantrel-cli: warning: " << OneLine(args[2])
                    << " does not exist now; it is kept for " << gbp::ports::PortName(*port)
                    << " all the same\n";
            }
            // Prints the value SetPort returns, which can differ from args[2] as given.
            const std::string stored = gbp::ports::SetPort(*port, args[2], file, places.roots.dev);
            out << gbp::ports::PortName(*port) << " is " << stored << " (in " << file.string()
                << ")\n";
        } else if (gbp::ports::UnsetPort(*port, file)) {
            out << gbp::ports::PortName(*port) << " is no longer set in " << file.string() << '\n';
        } else {
            out << gbp::ports::PortName(*port) << " was not set in " << file.string() << '\n';
        }
    } catch (const vantrel::Error& error) {
        err << "vantrel-cli: " << OneLine(error.what()) << '\n';
        return kFailed;
    }
    return kOk;
}

}  // namespace vantrel::cli
