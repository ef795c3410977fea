// SPDX-License-Identifier: MIT
// A fake sysfs and /dev tree for tests of serial port discovery, laid out as Linux lays out a
// USB serial adapter, a USB modem (ACM) device and built-in UARTs behind the serial-base layer.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "tests/support/TempFolder.h"

namespace vantrel::testing {

// Builds the tree below one root; links are relative, as the kernel's are, so that they
// resolve inside the fake root.
class FakeSystem {
public:
    const std::filesystem::path& root() const { return m_folder.path(); }

    void attribute(const std::filesystem::path& dir, const std::string& name,
                   const std::string& value) {
        std::filesystem::create_directories(root() / dir);
        std::ofstream(root() / dir / name) << value << "\n";
    }
    void link(const std::filesystem::path& at, const std::filesystem::path& target) {
        std::filesystem::create_directories((root() / at).parent_path());
        std::filesystem::create_directory_symlink(target, root() / at);
    }
    // /sys/class/tty/NAME leading to DEVICE_DIR/tty/NAME, whose `device` is DEVICE_DIR.
    void tty(const std::string& name, const std::filesystem::path& deviceDir) {
        const std::filesystem::path classDir = deviceDir / "tty" / name;
        attribute(classDir, "dev", "188:0");
        link("sys/class/tty/" + name, std::filesystem::path("../../..") / classDir);
        link(classDir / "device", "../..");
    }
    void driver(const std::filesystem::path& dir, const std::string& bus, const std::string& name) {
        if (std::filesystem::exists(std::filesystem::symlink_status(root() / dir / "driver"))) {
            return;
        }
        std::filesystem::path up;
        for (auto it = dir.begin(); std::next(it) != dir.end(); ++it) {
            up /= "..";
        }
        link(dir / "driver", up / "bus" / bus / "drivers" / name);
        link(dir / "subsystem", up / "bus" / bus);
    }

private:
    TempFolder m_folder;
};

// A machine with an FTDI adapter on ttyUSB0 (with its /dev/serial/by-id link), an Arduino on
// ttyACM0, built-in UARTs ttyS0, ttyS2 and ttyS10 (ttyS1's slot empty) and a virtual console.
inline void BuildTypicalMachine(FakeSystem& fake) {
    namespace fs = std::filesystem;
    // An FTDI adapter: the USB device, its interface, and the usb-serial port below it.
    const fs::path ftdi = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
    fake.attribute(ftdi, "idVendor", "0403");
    fake.attribute(ftdi, "idProduct", "6001");
    fake.attribute(ftdi, "serial", "A10K1234");
    fake.attribute(ftdi, "manufacturer", "FTDI");
    fake.attribute(ftdi, "product", "FT232R USB UART");
    fake.driver(ftdi / "1-2:1.0" / "ttyUSB0", "usb-serial", "ftdi_sio");
    fake.tty("ttyUSB0", ftdi / "1-2:1.0" / "ttyUSB0");
    fake.link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "../../ttyUSB0");
    // A board speaking CDC ACM: the tty hangs off the interface itself; no product string.
    const fs::path acm = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
    fake.attribute(acm, "idVendor", "2341");
    fake.attribute(acm, "idProduct", "0043");
    fake.attribute(acm, "serial", "95736323632351F0F0A1");
    fake.attribute(acm, "manufacturer", "Arduino (www.arduino.cc)");
    fake.driver(acm / "1-3:1.0", "usb", "cdc_acm");
    fake.tty("ttyACM0", acm / "1-3:1.0");
    // Built-in UARTs; ttyS1's slot holds no UART (type 0).
    for (const auto& [name, type] :
         {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS2", "4"}, {"ttyS10", "4"}}) {
        const fs::path platform = "sys/devices/platform/serial8250";
        const fs::path ctrl = platform / ("serial8250:" + std::string(name).substr(4));
        const fs::path port = ctrl / (ctrl.filename().string() + ".0");
        fake.driver(platform, "platform", "serial8250");
        fake.driver(ctrl, "serial-base", "ctrl");
        fake.driver(port, "serial-base", "port");
        fake.tty(name, port);
        fake.attribute(port / "tty" / name, "type", type);
    }
    // A virtual console: listed in the tty class but with no device behind it.
    fake.attribute("sys/devices/virtual/tty/tty0", "dev", "4:0");
    fake.link("sys/class/tty/tty0", "../../devices/virtual/tty/tty0");
}

}  // namespace vantrel::testing
