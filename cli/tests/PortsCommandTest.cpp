// SPDX-License-Identifier: MIT
// The user's own serial port from the command line: the port file written by `ports set` and
// read by the device library, --port with a device path, the listing of a machine's ports, and
// the cause of a failure as a second line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "cli/Commands.h"
#include "cli/PortsCommand.h"
#include "tests/support/Blocks.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/FakeSerialSystem.h"
#include "tests/support/TempFolder.h"

namespace vantrel::cli {
namespace {

// Runs one command and returns its exit status with everything written to stdout and stderr. When
// `places` is given, the leading "ports" is dropped and RunPortsCommand is called directly with
// those places, so the listing and `set` look at a fake machine. Otherwise the whole command line
// runs against the real system.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result RunCli(std::vector<std::string> args, const PortsPlaces* places = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = places != nullptr
                           ? RunPortsCommand(std::span(args).subspan(1), out, err, *places)
                           : RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Each test gets a home of its own for the port file, and no COMn from the environment.
class PortsCommandTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME is pointed into this test's own folder, so the port file lands at the path
    // portFile() gives. GBP_COM1 to GBP_COM6 are cleared so that a value set in the shell running
    // the tests cannot reach any test.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        for (int n = 1; n <= 6; ++n) {
            ::unsetenv(("GBP_COM" + std::to_string(n)).c_str());
        }
    }
    // Only XDG_CONFIG_HOME is undone here; each test that sets a GBP_COMn variable unsets it
    // itself, straight after its run.
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    std::filesystem::path portFile() const { return home.path() / "config/gbp/ports.conf"; }

    testing::TempFolder home;
};

TEST_F(PortsCommandTest, SetPortIsKeptInThePortFileAndUsedByDownload) {
    testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {});

    // The name is given in lower case and reported as COM4, so `set` accepts either case. The
    // reply names the file that was written.
    const Result set = RunCli({"ports", "set", "com4", emulator.port()});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "COM4 is " + emulator.port() + " (in " + portFile().string() + ")\n");
    const std::string line = "COM4=" + emulator.port() + "\n";
    // The port file holds exactly one line of the form NAME=device for the one port that was set.
    EXPECT_EQ(testing::ReadBytes(portFile()), testing::Bytes(line.begin(), line.end()));

    // The listing marks a port that comes from the port file with that file's path. COM1 still
    // shows its default device beside it.
    const Result listed = RunCli({"ports"});
    EXPECT_NE(
        listed.out.find("COM4  " + emulator.port() + "  (port file " + portFile().string() + ")"),
        std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("COM1  /dev/ttyS0  (default)"), std::string::npos) << listed.out;

    const std::string out = folder / "01-03.sec";
    // Download is given only the name COM4; it reaches the emulator through the entry that `set`
    // wrote.
    const Result download = RunCli({"download", "--port", "COM4", out});
    EXPECT_EQ(download.status, 0) << download.err;
    EXPECT_EQ(testing::ReadBytes(out).size(), 4422u);  // the emulator's sample section

    // After `unset` the listing no longer has any entry that comes from the port file.
    EXPECT_EQ(RunCli({"ports", "unset", "COM4"}).status, 0);
    EXPECT_EQ(RunCli({"ports"}).out.find("port file"), std::string::npos);
}

TEST_F(PortsCommandTest, PortMayBeADevicePathInEitherSpelling) {
    testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {});
    const std::string section = folder.write(
        "new.sec", testing::Concat({testing::Block(8, 2, 1), testing::Block(4, 1, 9)}));
    // The --port=value and "--port value" spellings are both used, with a device path in place of
    // a COM name. The download must return exactly the bytes that were uploaded.
    const Result upload = RunCli({"upload", "--port=" + emulator.port(), section});
    EXPECT_EQ(upload.status, 0) << upload.err;
    const std::string back = folder / "back.sec";
    const Result download = RunCli({"download", "--port", emulator.port(), back});
    EXPECT_EQ(download.status, 0) << download.err;
    EXPECT_EQ(testing::ReadBytes(back), testing::ReadBytes(section));
}

TEST_F(PortsCommandTest, AFailedPortSaysWhichDeviceAndWhy) {
    testing::TempFolder folder;
    ::setenv("GBP_COM3", "/nonexistent-vantrel/ttyS7", 1);
    const Result result = RunCli({"download", "--port", "COM3", folder / "out.sec"});
    ::unsetenv("GBP_COM3");
    EXPECT_EQ(result.status, 2);
    // Without -q the progress line comes first. The last line names the COM port, the device it
    // maps to, and the cause.
    EXPECT_EQ(result.err,
              "vantrel-cli: Initializing GBP mode ...\n"
              "vantrel-cli: Unable to initialize GBP mode\n"
              "vantrel-cli: COM3 is /nonexistent-vantrel/ttyS7, which does not exist\n");
    // A failed download leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.sec"));
}

TEST_F(PortsCommandTest, ListsTheMachinesPortsWithTheirDetails) {
    testing::FakeSystem fake;
    testing::BuildTypicalMachine(fake);
    // The two paths of the machine both point into the fake root, while the port file stays in
    // this test's home.
    const PortsPlaces places{{fake.root(), fake.root()}, portFile()};
    const Result listed = RunCli({"ports"}, &places);
    EXPECT_EQ(listed.status, 0);
    // A USB adapter is listed with its driver, USB ids, description and serial, then its by-id
    // alias on an indented second line. An ACM device and an on-board UART are listed with their
    // drivers.
    for (const char* expected :
         {"/dev/ttyUSB0  driver ftdi_sio  USB 0403:6001 FTDI FT232R USB UART  serial A10K1234\n"
          "      /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\n",
          "/dev/ttyACM0  driver cdc_acm  USB 2341:0043", "/dev/ttyS0  driver serial8250\n"}) {
        EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << "\n" << listed.out;
    }
    // Only the part before "COM ports:" is the machine's own listing, so the check for ttyS1 is
    // limited to that part.
    const std::string machine = listed.out.substr(0, listed.out.find("COM ports:"));
    EXPECT_EQ(machine.find("/dev/ttyS1 "), std::string::npos) << "an empty UART slot was listed";

    // An adapter is kept by its stable name, so that the choice survives re-plugging.
    const Result set = RunCli({"ports", "set", "COM2", "/dev/ttyUSB0"}, &places);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("COM2 is /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234"),
              std::string::npos)
        << set.out;
}

// A device that is not there now may be plugged in later: kept, with a warning.
TEST_F(PortsCommandTest, SettingADeviceThatIsNotThereWarnsAndKeepsIt) {
    // Status 0 with a warning: a device path that does not exist now is still written to the port
    // file.
    const Result set = RunCli({"ports", "set", "COM2", "/nonexistent-vantrel/ttyUSB9"});
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.err,
              "vantrel-cli: warning: /nonexistent-vantrel/ttyUSB9 does not exist now; it is kept "
              "for COM2 all the same\n");
    const std::string line = "COM2=/nonexistent-vantrel/ttyUSB9\n";
    EXPECT_EQ(testing::ReadBytes(portFile()), testing::Bytes(line.begin(), line.end()));
}

// The device's name goes into the message as it is, on the message's own line.
TEST_F(PortsCommandTest, ALineBreakInADeviceNameDoesNotSplitTheMessage) {
    testing::TempFolder folder;
    ::setenv("GBP_COM3", "/nonexistent-vantrel/tty\nS7", 1);
    // The -q option drops the "Initializing" line (compare the earlier failure test). The newline
    // in the device name is shown as a backslash followed by n, so the message stays on a single
    // line.
    const Result result = RunCli({"download", "-q", "--port", "COM3", folder / "out.sec"});
    ::unsetenv("GBP_COM3");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "vantrel-cli: Unable to initialize GBP mode\n"
              "vantrel-cli: COM3 is /nonexistent-vantrel/tty\\nS7, which does not exist\n");
}

TEST_F(PortsCommandTest, WrongWordsAreUsageErrors) {
    // COM7 is a name outside the accepted ones, `set` without a device is incomplete, "forget" is
    // not a `ports` verb, and LPT1 is not a port name. Each must exit with 64, the usual status
    // for a usage error.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"ports", "set", "COM7", "/dev/ttyS0"},
                                               {"ports", "set", "COM4"},
                                               {"ports", "forget", "COM4"},
                                               {"download", "--port", "LPT1", "x.sec"}}) {
        EXPECT_EQ(RunCli(args).status, 64) << args[1];
    }
    // No refused command may create the port file.
    EXPECT_FALSE(std::filesystem::exists(portFile()));
}

}  // namespace
}  // namespace vantrel::cli
