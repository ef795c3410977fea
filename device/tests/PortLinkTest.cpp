// SPDX-License-Identifier: MIT
// The library's side of the ports: which device COMn opens (environment, port file, default),
// opening by device path, the cause texts of ports that cannot be used, exclusive use of a
// port against other programs and users, and the port's settings given back.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

#include "gbp/gbp.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/PtyDevice.h"

namespace gbp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs gbp_port_probe on `port`, as root or through setpriv as the unprivileged user 65534
// with no groups; its "CODE TEXT" line.
std::string Probe(const std::string& port, bool unprivileged) {
    const std::string command =
        (unprivileged ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
        std::string(GBP_PORT_PROBE_PATH) + " '" + port + "' 2>&1";
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, got);
        }
        ::pclose(pipe);
    }
    if (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

class PortLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's own port file and variables must not leak into the tests.
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        for (int port = 1; port <= 6; ++port) {
            ::unsetenv(("GBP_COM" + std::to_string(port)).c_str());
        }
    }
    void TearDown() override {
        EndGBPMode();
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void writePortFile(const std::string& text) {
        std::filesystem::create_directories(folder.path() / "gbp");
        std::ofstream(folder.path() / "gbp" / "ports.conf") << text;
    }
    std::string startEmulator() {
        emulator.emplace(folder.path() / "store", std::vector<std::string>{});
        return emulator->port();
    }
    // A read of the emulator's sample section, to show the link reaches it.
    void expectWorkingLink() {
        Bytes buffer(4422);
        EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_OK) << GBPLastErrorText();
    }

    vantrel::testing::TempFolder folder;
    std::optional<EmulatorProcess> emulator;
};

TEST_F(PortLinkTest, ComPortIsTheEnvironmentThenThePortFileThenTheDefault) {
    const std::string pty = startEmulator();
    struct Case {
        const char* name;
        std::optional<std::string> variable;  // GBP_COM4
        std::string portFile;
        std::string cause;  // what GBPLastErrorText() starts with; empty: the link opens
    };
    const Case cases[] = {
        {"variable over file", pty, "COM4=/nonexistent/gbp-port\n", ""},
        {"variable wrong, file right", "/nonexistent/gbp-port", "COM4=" + pty + "\n",
         "COM4 is /nonexistent/gbp-port, which does not exist"},
        {"file", std::nullopt, "# bench\nCOM4=" + pty + "\n", ""},
        {"empty variable counts as unset", "", "COM4=" + pty + "\n", ""},
        {"malformed lines skipped", std::nullopt, "COM4\nCOM9=/dev/x\nCOM4=" + pty + "\n", ""},
        {"default", std::nullopt, "COM3=" + pty + "\n", "COM4 is /dev/ttyS3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.variable ? ::setenv("GBP_COM4", c.variable->c_str(), 1) : ::unsetenv("GBP_COM4");
        writePortFile(c.portFile);
        const std::int32_t result = InitGBPMode(4);
        const std::string cause = GBPLastErrorText();
        if (c.cause.empty()) {
            EXPECT_EQ(result, GBP_OK) << cause;
            EXPECT_EQ(cause, "");
            expectWorkingLink();
        } else {
            EXPECT_NE(result, GBP_OK);
            EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << cause;
        }
        EndGBPMode();
    }
}

TEST_F(PortLinkTest, OpensByDevicePath) {
    const std::string pty = startEmulator();
    ASSERT_EQ(InitGBPModeOnDevice(pty.c_str()), GBP_OK) << GBPLastErrorText();
    expectWorkingLink();
    EXPECT_EQ(std::string(GBPLastErrorText()), "");
    // Through a symlink, as /dev/serial/by-id/ names are.
    const auto link = folder.path() / "by-id-link";
    std::filesystem::create_symlink(pty, link);
    ASSERT_EQ(InitGBPModeOnDevice(link.c_str()), GBP_OK) << GBPLastErrorText();
    expectWorkingLink();
}

// Each of these fails before anything is sent, so at once; the text says why.
TEST_F(PortLinkTest, PortsThatCannotBeUsedSayWhy) {
    const auto regularFile = folder.path() / "not-a-tty";
    std::ofstream(regularFile) << "x";
    ::setenv("GBP_COM3", "/nonexistent/ttyS7", 1);
    ::setenv("GBP_COM2", "/dev/serial/by-id/usb-gone-if00-port0", 1);
    ::setenv("GBP_COM6", regularFile.c_str(), 1);
    struct Case {
        std::function<std::int32_t()> call;
        std::int32_t result;
        std::string cause;
    };
    const Case cases[] = {
        {[] { return InitGBPMode(3); }, GBP_ERROR_PORT,
         "COM3 is /nonexistent/ttyS7, which does not exist"},
        {[] { return InitGBPMode(2); }, GBP_ERROR_PORT,
         "COM2 is /dev/serial/by-id/usb-gone-if00-port0, which does not exist; is the adapter "
         "plugged in?"},
        {[] { return InitGBPMode(6); }, GBP_ERROR_PORT,
         "COM6 is " + regularFile.string() + ", which is not a serial port"},
        {[] { return InitGBPModeOnDevice("/nonexistent/ttyUSB0"); }, GBP_ERROR_PORT,
         "/nonexistent/ttyUSB0 does not exist"},
        {[] { return InitGBPModeOnDevice(""); }, GBP_ERROR_PORT, "no device path was given"},
        {[] { return InitGBPModeOnDevice(nullptr); }, GBP_ERROR_PORT, "no device path was given"},
        {[] { return InitGBPMode(0); }, GBP_ERROR_PORT, "there is no COM0; ports are COM1 to COM6"},
        {[] { return InitGBPMode(7); }, GBP_ERROR_PORT, "there is no COM7; ports are COM1 to COM6"},
        {[] { return ClearNVMFile(1, 3); }, GBP_ERROR_PORT,
         "no GBP link is open: InitGBPMode has not succeeded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.cause;
        EXPECT_EQ(std::string(GBPLastErrorText()), c.cause);
    }
    // A success clears the cause.
    const std::string pty = startEmulator();
    ASSERT_EQ(InitGBPModeOnDevice(pty.c_str()), GBP_OK);
    EXPECT_EQ(std::string(GBPLastErrorText()), "");
}

TEST_F(PortLinkTest, SilentPortSaysNoDeviceAnswered) {
    emulator.emplace(folder.path() / "store", std::vector<std::string>{"--silent-after", "0"});
    ::setenv("GBP_COM1", emulator->port().c_str(), 1);
    EXPECT_EQ(InitGBPMode(1), GBP_ERROR_NO_ANSWER);
    EXPECT_EQ(std::string(GBPLastErrorText()),
              "COM1 is " + emulator->port() + ": no device answered within 4 s");
}

// A second program on a port in use fails at once instead of taking the first one's answers;
// the port is free again once the first link ends.
TEST_F(PortLinkTest, PortInUseIsRefusedToAnotherProgram) {
    const std::string pty = startEmulator();
    ASSERT_EQ(InitGBPModeOnDevice(pty.c_str()), GBP_OK);
    EXPECT_EQ(Probe(pty, false), "1 " + pty + ": in use by another program");
    ::setenv("GBP_COM4", pty.c_str(), 1);  // inherited by the probe
    EXPECT_EQ(Probe("COM4", false), "1 COM4 is " + pty + ": in use by another program");
    expectWorkingLink();
    EndGBPMode();
    EXPECT_EQ(Probe(pty, false), "0 ");
}

// The real permission check of the system: the probe runs as an unprivileged user.
TEST_F(PortLinkTest, UnprivilegedUserIsToldWhatStandsInTheWay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "setpriv needs root to change the user";
    }
    const std::string pty = startEmulator();
    // As a serial port is on Debian: owned by root and the dialout group.
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(pty.c_str(), 0, dialout->gr_gid), 0);

    ASSERT_EQ(::chmod(pty.c_str(), 0600), 0);
    EXPECT_EQ(Probe(pty, true),
              "1 " + pty + ": Permission denied; your user may not read and write it");
    ASSERT_EQ(::chmod(pty.c_str(), 0660), 0);
    EXPECT_EQ(Probe(pty, true),
              "1 " + pty +
                  ": Permission denied; add your user to the dialout group (then log in "
                  "again)");
    // TIOCEXCL keeps an ordinary user out while the link is open, and is lifted at its end.
    ASSERT_EQ(::chmod(pty.c_str(), 0666), 0);
    ASSERT_EQ(InitGBPModeOnDevice(pty.c_str()), GBP_OK);
    EXPECT_EQ(Probe(pty, true), "1 " + pty + ": in use by another program");
    EndGBPMode();
    EXPECT_EQ(Probe(pty, true), "0 ");
}

TEST(PortSettings, AreGivenBackWhenTheLinkCloses) {
    PtyDevice device;
    const int fd = ::open(device.port().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    // A terminal left as a shell would have it: cooked, echoing, 9,600 baud, two stop bits.
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL | IXON;
    before.c_oflag |= OPOST;
    before.c_cflag |= CSTOPB;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(fd, &before), 0);

    ASSERT_EQ(InitGBPModeOnDevice(device.port().c_str()), GBP_OK) << GBPLastErrorText();
    termios during{};
    ASSERT_EQ(tcgetattr(fd, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B115200));
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EndGBPMode();

    termios after{};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    ::close(fd);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

}  // namespace
}  // namespace gbp::testing
