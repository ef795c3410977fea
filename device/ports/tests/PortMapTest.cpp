// SPDX-License-Identifier: MIT
// The COMn mapping's order (environment, port file, default), changing it through the port
// file, and ports given on a command line.
#include "PortMap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "tests/support/AtOnce.h"
#include "tests/support/TempFolder.h"

namespace gbp::ports {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::TempFolder;

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    // Reads the old value before changing anything, so the destructor can put it back; a null
    // `value` unsets the variable instead of setting it.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        // The text getenv returns may change with the next setenv, so it is copied into a string
        // of the guard's own.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was absent before the guard is unset again rather than left empty, since the
    // code under test treats an empty variable as not set.
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the guard.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Static: a guard keeps the name it was given.
constexpr const char* kVariables[] = {"GBP_COM1", "GBP_COM2", "GBP_COM3",
                                      "GBP_COM4", "GBP_COM5", "GBP_COM6"};

class PortMapTest : public ::testing::Test {
protected:
    // Every GBP_COMn is unset first, so a value in the shell that runs the tests cannot change a
    // port's expected source; the guards restore them when the fixture is destroyed.
    void SetUp() override {
        for (const char* name : kVariables) {
            variables.emplace_back(std::make_unique<ScopedVariable>(name, nullptr));
        }
    }
    fs::path file() const { return folder.path() / "gbp" / "ports.conf"; }
    // The folder is made first because an ofstream does not create missing folders.
    void write(const std::string& text) {
        fs::create_directories(file().parent_path());
        std::ofstream(file()) << text;
    }

    vantrel::testing::TempFolder folder;
    std::vector<std::unique_ptr<ScopedVariable>> variables;
};

// Each port shows one rule: COM1 has nothing and gets the default; COM2 comes from the file; COM3
// is in both and the environment wins; COM4's empty variable falls through to the file; COM5 and
// COM6 get /dev/ttyS(n-1), i.e. ttyS4 and ttyS5.
TEST_F(PortMapTest, EnvironmentThenPortFileThenDefault) {
    write("COM2=/dev/ttyUSB7\nCOM3=/dev/ttyACM1\nCOM4=/dev/ttyUSB0\n");
    ScopedVariable com3("GBP_COM3", "/tmp/gbp-com3");
    ScopedVariable com4("GBP_COM4", "");  // empty counts as not set
    std::vector<std::string> warnings;
    const std::vector<Mapping> mappings = MapPorts(file(), &warnings);
    ASSERT_EQ(mappings.size(), 6u);
    struct Expected {
        const char* device;
        Source source;
        std::string origin;
    };
    const Expected expected[] = {
        {"/dev/ttyS0", Source::Default, ""},
        {"/dev/ttyUSB7", Source::PortFile, file().string()},
        {"/tmp/gbp-com3", Source::Environment, "GBP_COM3"},
        {"/dev/ttyUSB0", Source::PortFile, file().string()},
        {"/dev/ttyS4", Source::Default, ""},
        {"/dev/ttyS5", Source::Default, ""},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mappings[i].port, i + 1);
        EXPECT_EQ(mappings[i].device, expected[i].device) << i + 1;
        EXPECT_EQ(mappings[i].source, expected[i].source) << i + 1;
        EXPECT_EQ(mappings[i].origin, expected[i].origin) << i + 1;
        // The single-port call must agree with the full list for every port.
        const Mapping single = MapPort(i + 1, file());
        EXPECT_EQ(single.device, mappings[i].device);
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(SourceName(Source::PortFile), "port file");
    // Only COM1 to COM6 exist; port 7 throws.
    EXPECT_THROW(MapPort(7, file()), vantrel::Error);
}

TEST_F(PortMapTest, UnusablePortFileFallsBackToTheDefaultWithAWarning) {
    // Past the size limit the whole file is refused, so the COM1 line inside it does not count and
    // the default wins.
    write("COM1=/dev/ttyUSB0\n" + std::string(kMaxPortFileBytes, 'x'));
    std::vector<std::string> warnings;
    const Mapping mapping = MapPort(1, file(), &warnings);
    EXPECT_EQ(mapping.device, "/dev/ttyS0");
    EXPECT_EQ(mapping.source, Source::Default);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is not a port file; the port file is not used"), std::string::npos)
        << warnings[0];
    // No file at all, or no home to keep one in: the default, quietly.
    warnings.clear();
    EXPECT_EQ(MapPort(2, folder.path() / "none.conf", &warnings).device, "/dev/ttyS1");
    EXPECT_EQ(MapPort(2, fs::path(), &warnings).device, "/dev/ttyS1");
    EXPECT_TRUE(warnings.empty());
}

// The symlink is relative: root/dev/serial/by-id/../../ttyUSB0 normalizes to root/dev/ttyUSB0, the
// device asked for, so the by-id name is stored instead.
TEST_F(PortMapTest, SetStoresAdaptersByTheirStableNameAndUnsetRemovesTheLine) {
    const fs::path dev = folder.path() / "root";
    fs::create_directories(dev / "dev/serial/by-id");
    fs::create_symlink("../../ttyUSB0",
                       dev / "dev/serial/by-id/usb-FTDI_FT232R_A10K1234-if00-port0");
    write("# bench\nCOM2=/dev/ttyS1\n");

    struct Case {
        int port;
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {4, "/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A10K1234-if00-port0"},
        {5, "/dev/ttyUSB1", "/dev/ttyUSB1"},  // no by-id link: kept as given
        {6, "/dev/ttyS0", "/dev/ttyS0"},      // built-in ports keep their names
        {1, "/tmp/gbp-com1", "/tmp/gbp-com1"},
    };
    for (const Case& c : cases) {
        // SetPort returns what it stored, and MapPort, given no device root, must read back the
        // same text from the file.
        EXPECT_EQ(SetPort(c.port, c.given, file(), dev), c.stored) << c.given;
        EXPECT_EQ(MapPort(c.port, file()).device, c.stored) << c.given;
    }
    EXPECT_TRUE(UnsetPort(2, file()));
    EXPECT_FALSE(UnsetPort(3, file()));
    std::ifstream in(file());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The comment line keeps its place, the COM2 line is gone, and new ports follow in the order
    // they were set.
    EXPECT_EQ(text,
              "# bench\n"
              "COM4=/dev/serial/by-id/usb-FTDI_FT232R_A10K1234-if00-port0\n"
              "COM5=/dev/ttyUSB1\n"
              "COM6=/dev/ttyS0\n"
              "COM1=/tmp/gbp-com1\n");
    // A relative device, port 0, and an empty file path all throw; the empty path stands for a
    // user with no home folder.
    EXPECT_THROW(SetPort(4, "ttyUSB0", file(), dev), vantrel::Error);
    EXPECT_THROW(SetPort(0, "/dev/ttyS0", file(), dev), vantrel::Error);
    EXPECT_THROW(SetPort(1, "/dev/ttyS0", fs::path()), vantrel::Error);
}

TEST(PortFilePath, XdgConfigHomeThenHome) {
    // HOME is fixed so the fallback path is known whatever the real home is.
    ScopedVariable home("HOME", "/home/ada");
    {
        ScopedVariable config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(DefaultPortFilePath(), "/srv/config/gbp/ports.conf");
    }
    {
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        ScopedVariable config("XDG_CONFIG_HOME", "config");
        EXPECT_EQ(DefaultPortFilePath(), "/home/ada/.config/gbp/ports.conf");
    }
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DefaultPortFilePath(), "/home/ada/.config/gbp/ports.conf");
}

// Six `ports set` at once, each for its own port: every one of them is kept, as the window's
// port menu, which stores through SetPort() too, keeps its own.
TEST_F(PortMapTest, SimultaneousSettersAllKeepTheirPort) {
    constexpr int kRounds = 10;
    // Several rounds give the races more chances to show, since one run may not overlap.
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts with neither the file nor its folder, so the setters also race to
        // create the folder.
        fs::remove_all(file().parent_path());
        EXPECT_EQ(vantrel::testing::RunAtOnce(
                      kLastPort - kFirstPort + 1,
                      [&](int i) {
                          // Each worker takes a port of its own, from kFirstPort to kLastPort.
                          const int port = kFirstPort + i;
                          SetPort(port, "/tmp/gbp-com" + std::to_string(port), file());
                          return true;
                      }),
                  0)
            << "round " << round;
        // A lost update would show here as that port's default device instead of its own path.
        for (const Mapping& mapping : MapPorts(file())) {
            EXPECT_EQ(mapping.device, "/tmp/gbp-com" + std::to_string(mapping.port))
                << "round " << round;
        }
    }
}

TEST(PortChoice, ComNameOrDevicePath) {
    EXPECT_EQ(ParsePortChoice("COM4").port, 4);
    EXPECT_EQ(ParsePortChoice("com1").port, 1);
    const PortChoice path = ParsePortChoice("/dev/ttyUSB0");
    // A path chooses a device directly, with no port number.
    EXPECT_EQ(path.port, std::nullopt);
    EXPECT_EQ(path.device, "/dev/ttyUSB0");
    // A bare number and a device not given as an absolute path are both refused, as is a COM name
    // outside COM1 to COM6.
    for (const char* bad : {"COM7", "ttyUSB0", "4", ""}) {
        EXPECT_THROW(ParsePortChoice(bad), vantrel::Error) << bad;
    }
}

}  // namespace
}  // namespace gbp::ports
