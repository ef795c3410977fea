// SPDX-License-Identifier: MIT
// Serial port discovery on a fake sysfs and /dev tree laid out as Linux lays out a USB serial
// adapter, a USB modem (ACM) device and built-in UARTs behind the serial-base layer.
#include "SerialPorts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/FakeSerialSystem.h"
#include "tests/support/TempFolder.h"

namespace gbp::ports {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::TempFolder;

// Each test gets its own fake tree, built fresh by SetUp, and roots() passes that one root as both
// paths of SystemRoots, so the sysfs lookups and the /dev lookups read the same tree.
class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override { vantrel::testing::BuildTypicalMachine(fake); }

    SystemRoots roots() const { return {fake.root(), fake.root()}; }
    vantrel::testing::FakeSystem fake;
};

TEST_F(SerialPortsTest, ListsEachPortWithItsDriverUsbDetailsAndStableName) {
    const std::vector<SerialPort> ports = ListSerialPorts(roots());
    std::vector<std::string> names;
    for (const SerialPort& port : ports) {
        names.push_back(port.name);
    }
    // The expected order puts ttyS2 before ttyS10, so numeric suffixes are compared as numbers; a
    // plain string sort would put "ttyS10" before "ttyS2".
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"}));
    // The size check is an ASSERT so that the indexing below never runs past a shorter vector.
    ASSERT_EQ(ports.size(), 5u);

    // ttyUSB0 sorts last, so it sits at index 4.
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
    // The ACM device has no by-id link in the fake tree, and byId reads as an empty string rather
    // than being left out.
    EXPECT_EQ(acm.byId, "");
    EXPECT_EQ(acm.driver, "cdc_acm");
    ASSERT_TRUE(acm.usb);
    EXPECT_EQ(acm.usb->vendorId, "2341");
    EXPECT_EQ(acm.usb->manufacturer, "Arduino (www.arduino.cc)");
    // A product attribute that cannot be read comes back empty; the other USB fields are still
    // filled in.
    EXPECT_EQ(acm.usb->product, "");

    const SerialPort& uart = ports[1];
    EXPECT_EQ(uart.device, "/dev/ttyS0");
    EXPECT_EQ(uart.byId, "");
    EXPECT_EQ(uart.driver, "serial8250");  // past the serial-base layer's "port" and "ctrl"
    // A built-in UART carries no USB details at all, so the optional stays empty.
    EXPECT_FALSE(uart.usb);
}

// A device that has no by-id link and a device that does not exist both give nullopt.
TEST_F(SerialPortsTest, StableLinkFindsTheByIdNameOfADevice) {
    EXPECT_EQ(StableLink("/dev/ttyUSB0", fake.root()),
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    EXPECT_EQ(StableLink("/dev/ttyACM0", fake.root()), std::nullopt);
    EXPECT_EQ(StableLink("/dev/ttyUSB1", fake.root()), std::nullopt);
}

// Missing or malformed trees must not throw. Unreadable entries are dropped or keep empty fields,
// and everything readable is still listed.
TEST(SerialPorts, TreesThatAreMissingOrOddGiveWhatCanBeRead) {
    vantrel::testing::TempFolder empty;
    EXPECT_TRUE(ListSerialPorts({empty.path(), empty.path()}).empty());
    EXPECT_EQ(StableLink("/dev/ttyUSB0", empty.path()), std::nullopt);
    // A tty whose device link loops, and one whose attributes are folders.
    vantrel::testing::FakeSystem odd;
    // ttyX0 links to itself, so it can never resolve; it is expected to be left out of the list.
    odd.link("sys/class/tty/ttyX0", "ttyX0");
    odd.link("sys/class/tty/ttyX1", "../../devices/x/tty/ttyX1");
    // "type" is made a folder where a file would be read.
    fs::create_directories(odd.root() / "sys/devices/x/tty/ttyX1/type");
    // The device link climbs to sys/devices/x, where idVendor is also a folder.
    odd.link("sys/devices/x/tty/ttyX1/device", "../..");
    fs::create_directories(odd.root() / "sys/devices/x/idVendor");
    const std::vector<SerialPort> ports = ListSerialPorts({odd.root(), odd.root()});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, "ttyX1");
    // ttyX1 has no driver link, so its driver stays empty while its name is still reported.
    EXPECT_EQ(ports[0].driver, "");
}

}  // namespace
}  // namespace gbp::ports
