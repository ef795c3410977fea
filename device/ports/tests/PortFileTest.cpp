// SPDX-License-Identifier: MIT
// The port file: lenient reading, edits that keep every other line, atomic saving, and files
// that are not port files at all.
#include "PortFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <iterator>

#include "base/FileIo.h"
#include "tests/support/TempFolder.h"

namespace gbp::ports {
namespace {

using vantrel::testing::TempFolder;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PortFileTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "gbp" / "ports.conf"; }
    PortFile load(const std::string& text) {
        std::filesystem::create_directories(file().parent_path());
        WriteText(file(), text);
        return PortFile::Load(file());
    }
    vantrel::testing::TempFolder folder;
};

TEST_F(PortFileTest, ReadsSettingsAndWarnsAboutEachLineItIgnores) {
    const PortFile ports = load(
        "# my adapters\n"
        "\n"
        "COM4=/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\n"
        "  com2 = /dev/ttyACM0  \r\n"
        "COM7=/dev/ttyS6\n"
        "COM0=/dev/ttyS0\n"
        "PORT3=/dev/ttyS2\n"
        "COM3\n"
        "COM3=\n"
        "COM3=dev/ttyS2\n"
        "COM4=/dev/ttyUSB1\n"
        "COM5=/dev/tty\x01S4\n"
        "COM6=/dev/ttyS5");  // no newline at the end
    EXPECT_EQ(ports.device(4), "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
    EXPECT_EQ(ports.device(2), "/dev/ttyACM0");
    EXPECT_EQ(ports.device(6), "/dev/ttyS5");
    for (int port : {1, 3, 5}) {
        EXPECT_EQ(ports.device(port), std::nullopt) << port;
    }
    const std::vector<std::string> expected = {
        "ports.conf line 5: 'COM7' is not one of COM1 to COM6, ignored",
        "ports.conf line 6: 'COM0' is not one of COM1 to COM6, ignored",
        "ports.conf line 7: 'PORT3' is not one of COM1 to COM6, ignored",
        "ports.conf line 8: 'COM3' is not COMn=DEVICE, ignored",
        "ports.conf line 9: COM3 names no device, ignored",
        "ports.conf line 10: COM3 names 'dev/ttyS2', which is not an absolute path, ignored",
        "ports.conf line 11: COM4 is set on an earlier line, ignored",
        "ports.conf line 12: COM5 names a device with control characters in it, ignored",
    };
    EXPECT_EQ(ports.warnings(), expected);
}

TEST_F(PortFileTest, MissingFileIsEmptyAndSaveCreatesItsFolder) {
    PortFile ports = PortFile::Load(file());
    EXPECT_EQ(ports.device(4), std::nullopt);
    EXPECT_TRUE(ports.warnings().empty());
    ports.set(4, "/dev/ttyUSB0");
    ports.save();
    EXPECT_EQ(ReadText(file()), "COM4=/dev/ttyUSB0\n");
    EXPECT_EQ(PortFile::Load(file()).device(4), "/dev/ttyUSB0");
}

TEST_F(PortFileTest, EditsKeepCommentsAndIgnoredLinesWhereTheyWere) {
    PortFile ports = load(
        "# lab bench\n"
        "COM4=/dev/ttyUSB0\n"
        "junk line\n"
        "COM4=/dev/ttyUSB9\n"
        "COM2=/dev/ttyS1\n");
    ports.set(4, "/dev/serial/by-id/usb-X");
    ports.set(1, "/dev/ttyS0");
    EXPECT_TRUE(ports.unset(2));
    EXPECT_FALSE(ports.unset(3));
    ports.save();
    // The first COM4 line takes the new device; the duplicate goes; new ports go last.
    EXPECT_EQ(ReadText(file()),
              "# lab bench\n"
              "COM4=/dev/serial/by-id/usb-X\n"
              "junk line\n"
              "COM1=/dev/ttyS0\n");
    const PortFile back = PortFile::Load(file());
    EXPECT_EQ(back.device(4), "/dev/serial/by-id/usb-X");
    EXPECT_EQ(back.device(1), "/dev/ttyS0");
    EXPECT_EQ(back.device(2), std::nullopt);
}

TEST_F(PortFileTest, SetRefusesWhatCouldNotBeReadBack) {
    PortFile ports = PortFile::Load(file());
    const std::pair<int, std::string> refused[] = {
        {0, "/dev/ttyS0"},
        {7, "/dev/ttyS0"},
        {4, ""},
        {4, "ttyUSB0"},
        {4, "/dev/tty\nUSB0"},
        // Reading trims blanks around a device: one at its end would not come back.
        {4, "/dev/ttyUSB0 "},
        {4, "/dev/ttyUSB0  "}};
    for (const auto& [port, device] : refused) {
        EXPECT_THROW(ports.set(port, device), vantrel::Error) << port << " " << device;
    }
    EXPECT_EQ(ports.text(), "");
}

TEST_F(PortFileTest, SaveThroughASymlinkReplacesItsTargetAndKeepsTheMode) {
    const auto real = folder.path() / "dotfiles" / "ports.conf";
    std::filesystem::create_directories(real.parent_path());
    WriteText(real, "# shared\n");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_directories(file().parent_path());
    std::filesystem::create_symlink(real, file());
    PortFile ports = PortFile::Load(file());
    ports.set(3, "/dev/ttyS2");
    ports.save();
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(ReadText(real), "# shared\nCOM3=/dev/ttyS2\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing but the file itself is left in either folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()), {}), 1);
}

TEST_F(PortFileTest, FailedSaveLeavesTheOldFile) {
    PortFile ports = load("COM1=/dev/ttyS0\n");
    ports.set(1, "/dev/ttyS3");
    // A folder in the file's place cannot be renamed over.
    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    EXPECT_THROW(ports.save(), vantrel::Error);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()), {}), 1);
    // No folder can be made below a regular file.
    WriteText(folder.path() / "plain", "x");
    PortFile below = PortFile::Load(folder.path() / "plain" / "gbp" / "ports.conf");
    below.set(1, "/dev/ttyS0");
    EXPECT_THROW(below.save(), vantrel::Error);
}

TEST_F(PortFileTest, FilesThatAreNotPortFilesAreRefusedOrSkimmed) {
    std::filesystem::create_directories(file().parent_path());
    // Over the size limit: refused whole, so that it is neither read nor rewritten.
    WriteText(file(), "COM1=/dev/ttyS0\n" + std::string(kMaxPortFileBytes, '#'));
    EXPECT_THROW(PortFile::Load(file()), vantrel::Error);
    // A FIFO would block a plain open().
    std::filesystem::remove(file());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_THROW(PortFile::Load(file()), vantrel::Error);
    std::filesystem::remove(file());
    // Binary content within the limit: every line ignored, the warnings bounded.
    std::string binary;
    for (int i = 0; i < 60000; ++i) {
        binary += static_cast<char>((i * 7919) % 256);
    }
    WriteText(file(), binary);
    const PortFile skimmed = PortFile::Load(file());
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        EXPECT_EQ(skimmed.device(port), std::nullopt);
    }
    EXPECT_LE(skimmed.warnings().size(), 21u);
    EXPECT_NE(skimmed.warnings().back().find("more lines ignored"), std::string::npos);
}

TEST(PortNames, ComNamesInAnyCaseAndNothingElse) {
    EXPECT_EQ(ParsePortName("COM1"), 1);
    EXPECT_EQ(ParsePortName("com6"), 6);
    EXPECT_EQ(ParsePortName("Com4"), 4);
    for (const char* bad : {"COM0", "COM7", "COM", "COM10", "COM4 ", "LPT1", ""}) {
        EXPECT_EQ(ParsePortName(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(PortName(4), "COM4");
}

// A save that would make the file larger than a port file may be is refused before anything is
// written: the next read would refuse the whole file and every setting in it.
TEST_F(PortFileTest, SaveNeverWritesAFileTheReaderWouldRefuse) {
    const std::string comments(kMaxPortFileBytes - 20, '#');
    const std::string old = "COM1=/dev/ttyS0\n" + comments + "\n";
    PortFile ports = load(old);
    ports.set(2, "/dev/serial/by-id/usb-FTDI_FT232R_A10K1234-if00-port0");
    EXPECT_THROW(ports.save(), vantrel::Error);
    EXPECT_EQ(ReadText(file()), old);
    EXPECT_EQ(PortFile::Load(file()).device(1), "/dev/ttyS0");
}

// A child saves over and over until a stop signal ends it at some moment of a save: the folder
// then holds the port file alone, whole, as a section file's folder does.
TEST_F(PortFileTest, SaveKilledBySignalLeavesNoTemporary) {
    constexpr int kKills = 8;
    std::filesystem::create_directories(file().parent_path());
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        for (int kill = 0; kill < kKills; ++kill) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                vantrel::AllowUnnamedTemporaries(unnamed);
                PortFile ports = PortFile::Load(file());
                for (int round = 0;; ++round) {
                    ports.set(1 + round % 6, "/dev/ttyS" + std::string(2000, 'x'));
                    try {
                        ports.save();
                    } catch (...) {
                        ::_exit(3);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + 3 * kill));
            ::kill(child, SIGTERM);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
                EXPECT_EQ(entry.path(), file()) << "after kill " << kill;
                if (entry.path() != file()) {
                    std::filesystem::remove(entry.path());
                }
            }
        }
    }
}

}  // namespace
}  // namespace gbp::ports
