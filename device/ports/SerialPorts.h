// SPDX-License-Identifier: MIT
// The serial ports this machine has, as the kernel lists them in sysfs, with the stable
// /dev/serial/by-id/ name of each where udev made one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gbp::ports {

// Where the system's trees are found; tests point both at a fake tree.
struct SystemRoots {
    std::filesystem::path sys = "/";  // holds sys/class/tty
    std::filesystem::path dev = "/";  // holds dev/ and dev/serial/by-id
};

// What a USB device says about itself; a field it does not report is empty.
struct UsbInfo {
    std::string vendorId;   // four hex digits, e.g. "0403"
    std::string productId;  // e.g. "6001"
    std::string serial;
    std::string manufacturer;
    std::string product;
};

struct SerialPort {
    std::string name;    // the kernel's name, e.g. "ttyUSB0"
    std::string device;  // "/dev/" + name
    std::string byId;    // e.g. "/dev/serial/by-id/usb-FTDI_..._A1-if00-port0"; empty when none
    std::string driver;  // e.g. "ftdi_sio", "cdc_acm", "serial8250"; empty when unknown
    std::optional<UsbInfo> usb;
};

// Every tty that has a device behind it (/sys/class/tty/NAME/device), in natural name order
// (ttyS2 before ttyS10). Legacy UART slots that the kernel found empty (type 0) are left out.
// Paths in the result are as the running system names them, without the roots. A tree that
// cannot be read yields what could be read, possibly nothing; never throws.
std::vector<SerialPort> ListSerialPorts(const SystemRoots& roots = {});

// The /dev/serial/by-id/ link that leads to `device` (e.g. "/dev/ttyUSB0"), if there is one.
std::optional<std::string> StableLink(const std::string& device,
                                      const std::filesystem::path& devRoot = "/");

}  // namespace gbp::ports
