// Serial port discovery on a fake sysfs and /dev tree laid out as Linux lays out a USB serial
// adapter, a USB modem (ACM) device and built-in UARTs behind the serial-base layer.
#include "SerialPorts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempFolder.h"

namespace gbp::ports {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::TempFolder;

// Builds the tree below one root; links are relative, as the kernel's are, so that they
// resolve inside the fake root.
class FakeSystem {
public:
    const fs::path& root() const { return m_folder.path(); }

    void attribute(const fs::path& dir, const std::string& name, const std::string& value) {
        fs::create_directories(root() / dir);
        std::ofstream(root() / dir / name) << value << "\n";
    }
    void link(const fs::path& at, const fs::path& target) {
        fs::create_directories((root() / at).parent_path());
        fs::create_directory_symlink(target, root() / at);
    }
    // /sys/class/tty/NAME leading to DEVICE_DIR/tty/NAME, whose `device` is DEVICE_DIR.
    void tty(const std::string& name, const fs::path& deviceDir) {
        const fs::path classDir = deviceDir / "tty" / name;
        attribute(classDir, "dev", "188:0");
        link("sys/class/tty/" + name, fs::path("../../..") / classDir);
        link(classDir / "device", "../..");
    }
    void driver(const fs::path& dir, const std::string& bus, const std::string& name) {
        if (fs::exists(fs::symlink_status(root() / dir / "driver"))) {
            return;
        }
        fs::path up;
        for (auto it = dir.begin(); std::next(it) != dir.end(); ++it) {
            up /= "..";
        }
        link(dir / "driver", up / "bus" / bus / "drivers" / name);
        link(dir / "subsystem", up / "bus" / bus);
    }

private:
    vantrel::testing::TempFolder m_folder;
};

class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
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

    SystemRoots roots() const { return {fake.root(), fake.root()}; }
    FakeSystem fake;
};

TEST_F(SerialPortsTest, ListsEachPortWithItsDriverUsbDetailsAndStableName) {
    const std::vector<SerialPort> ports = ListSerialPorts(roots());
    std::vector<std::string> names;
    for (const SerialPort& port : ports) {
        names.push_back(port.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"}));
    ASSERT_EQ(ports.size(), 5u);

    const SerialPort& usb = ports[4];
    EXPECT_EQ(usb.device, "/dev/ttyUSB0");
    EXPECT_EQ(usb.byId, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    EXPECT_EQ(usb.driver, "ftdi_sio");
    ASSERT_TRUE(usb.usb);
    EXPECT_EQ(usb.usb->vendorId, "0403");
    EXPECT_EQ(usb.usb->productId, "6001");
    EXPECT_EQ(usb.usb->serial, "A10K1234");
    EXPECT_EQ(usb.usb->manufacturer, "FTDI");
    EXPECT_EQ(usb.usb->product, "FT232R USB UART");

    const SerialPort& acm = ports[0];
    EXPECT_EQ(acm.device, "/dev/ttyACM0");
    EXPECT_EQ(acm.byId, "");
    EXPECT_EQ(acm.driver, "cdc_acm");
    ASSERT_TRUE(acm.usb);
    EXPECT_EQ(acm.usb->vendorId, "2341");
    EXPECT_EQ(acm.usb->manufacturer, "Arduino (www.arduino.cc)");
    EXPECT_EQ(acm.usb->product, "");

    const SerialPort& uart = ports[1];
    EXPECT_EQ(uart.device, "/dev/ttyS0");
    EXPECT_EQ(uart.byId, "");
    EXPECT_EQ(uart.driver, "serial8250");  // past the serial-base layer's "port" and "ctrl"
    EXPECT_FALSE(uart.usb);
}

TEST_F(SerialPortsTest, StableLinkFindsTheByIdNameOfADevice) {
    EXPECT_EQ(StableLink("/dev/ttyUSB0", fake.root()),
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    EXPECT_EQ(StableLink("/dev/ttyACM0", fake.root()), std::nullopt);
    EXPECT_EQ(StableLink("/dev/ttyUSB1", fake.root()), std::nullopt);
}

TEST(SerialPorts, TreesThatAreMissingOrOddGiveWhatCanBeRead) {
    vantrel::testing::TempFolder empty;
    EXPECT_TRUE(ListSerialPorts({empty.path(), empty.path()}).empty());
    EXPECT_EQ(StableLink("/dev/ttyUSB0", empty.path()), std::nullopt);
    // A tty whose device link loops, and one whose attributes are folders.
    FakeSystem odd;
    odd.link("sys/class/tty/ttyX0", "ttyX0");
    odd.link("sys/class/tty/ttyX1", "../../devices/x/tty/ttyX1");
    fs::create_directories(odd.root() / "sys/devices/x/tty/ttyX1/type");
    odd.link("sys/devices/x/tty/ttyX1/device", "../..");
    fs::create_directories(odd.root() / "sys/devices/x/idVendor");
    const std::vector<SerialPort> ports = ListSerialPorts({odd.root(), odd.root()});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, "ttyX1");
    EXPECT_EQ(ports[0].driver, "");
}

}  // namespace
}  // namespace gbp::ports
