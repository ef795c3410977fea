// SPDX-License-Identifier: MIT
// vantrel-cli upload as a separate program against a device on a pseudo-terminal: what reaches
// the device, the backup it leaves, and a stop signal in the middle of the write.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Protocol.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/TempFolder.h"

// This is the parent's environment, copied into the child program minus the two variables that
// CliProcess sets itself.
extern char** environ;

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A valid block of width × height whose pixel bytes are all `fill`.
Bytes Block(std::uint8_t width, std::uint8_t height, std::uint8_t fill) {
    // The block is three header bytes (width, height, 0) followed by `height` rows of width/4
    // bytes. For example, 96 × 92 gives 3 + 92·24 = 2211 bytes.
    Bytes block(3 + std::size_t{height} * (width / 4u), fill);
    block[0] = width;
    block[1] = height;
    block[2] = 0;
    return block;
}

// Two full-size blocks make 4422 bytes, and the second block's header starts at offset 2211.
Bytes TwoLogos(std::uint8_t first, std::uint8_t second) {
    Bytes section = Block(96, 92, first);
    const Bytes other = Block(96, 92, second);
    section.insert(section.end(), other.begin(), other.end());
    return section;
}

std::string ReadText(const fs::path& path) {
    std::ifstream file(path);
    // A file that cannot be opened yields an empty string, so the polling loop below can read
    // stderr before the child has written anything.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// vantrel-cli started with GBP_COM4 at `port` and XDG_DATA_HOME in `data`; stderr into a file,
// stdout into the same name with ".out" appended.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& args, const std::string& port, const fs::path& data,
               const fs::path& errors) {
        // The pointers in argp and envp point into argv and env, which are not changed after that
        // point. Both vectors must therefore outlive the posix_spawn call.
        std::vector<std::string> argv = {VANTREL_CLI_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& arg : argv) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);
        // The two forced variables come first, and any inherited copies of them are skipped, so
        // the child sees exactly one value of each.
        std::vector<std::string> env = {"GBP_COM4=" + port, "XDG_DATA_HOME=" + data.string()};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            if (!entry.starts_with("GBP_COM4=") && !entry.starts_with("XDG_DATA_HOME=")) {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stderr (fd 2) and stdout (fd 1) are opened as fresh, truncated files with
        // mode 0600.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        const std::string output = errors.string() + ".out";
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawn does not search PATH, so VANTREL_CLI_PROGRAM must be a path to the program.
        // If spawning fails, pid stays -1: wait() then returns -1 and pid() fails the ASSERT_GT
        // check.
        if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    pid_t pid() const { return m_pid; }

    // The exit status, or -1 when the program did not exit on its own.
    int wait() {
        int status = 0;
        // The result is -1 for a process that never started, one already waited for, a failed
        // waitpid, or death by a signal. m_pid is cleared so that a second wait() cannot reap
        // another process.
        if (m_pid < 0 || waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

class CliUpload : public ::testing::Test {
protected:
    // The emulator keeps its section in entryFile() under store(). Because `data` is passed as
    // XDG_DATA_HOME, backups end up under data/vantrel/backups. output() is the ".out" name that
    // CliProcess derives from errors().
    fs::path store() const { return folder.path() / "store"; }
    fs::path entryFile() const { return store() / "01-03.bin"; }
    fs::path backups() const { return folder.path() / "data" / "vantrel" / "backups"; }
    fs::path errors() const { return folder.path() / "stderr"; }
    fs::path output() const { return folder.path() / "stderr.out"; }
    // The backups themselves, without the origin files beside them.
    std::vector<fs::path> backupFiles() const {
        std::vector<fs::path> files;
        // The error_code overload makes a missing backups folder give an empty list instead of an
        // exception.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(backups(), missing)) {
            if (entry.path().extension() == ".sec") {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // Runs the upload to its end; its exit status.
    int upload(const std::vector<std::string>& args, const std::string& port) {
        // This runs any command, not only upload, and waits for its exit status.
        CliProcess cli(args, port, folder.path() / "data", errors());
        return cli.wait();
    }

    TempFolder folder;
    // `folder` is declared before `section`, so it is constructed before folder.write runs in this
    // initializer.
    const std::string section = folder.write("new.sec", TwoLogos(0x1B, 0xE4));
};

TEST_F(CliUpload, KeepsTheDeviceSectionThenWritesTheNewOne) {
    Bytes previous;
    std::string device;
    {
        gbp::testing::EmulatorProcess emulator(store(), {});
        device = emulator.port();
        previous = ReadBytes(entryFile());
        // -q: only the messages, not the progress lines, which OutputConventionsTest checks.
        EXPECT_EQ(upload({"upload", "-q", "--port", "COM4", section}, emulator.port()), 0);
    }
    EXPECT_EQ(ReadBytes(entryFile()), TwoLogos(0x1B, 0xE4));
    const std::vector<fs::path> files = backupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadBytes(files[0]), previous);
    // The backups folder is readable only by its owner (0700).
    EXPECT_EQ(fs::status(backups()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadText(errors()),
              "vantrel-cli: backup of the device's section: " + files[0].string() + "\n");

    // The backup says when, from which port and device, and what logos it holds.
    ASSERT_GE(previous.size(), 3u);
    // This is the offset of the second block, computed from the first block's width and height as
    // Block lays them out. For 96 × 92 it is 2211. Its width and height bytes sit at `second` and
    // `second + 1`.
    const std::size_t second = 3 + std::size_t{previous[1]} * (previous[0] / 4u);
    ASSERT_GE(previous.size(), second + 2);
    EXPECT_EQ(upload({"backups"}, device), 0);
    const std::string listed = ReadText(output());
    // The first 21 characters are "YYYY-MM-DD HH:MM:SS" (19 characters) plus two spaces.
    ASSERT_GT(listed.size(), 21u);
    EXPECT_THAT(listed.substr(0, 21),
                ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  "));
    EXPECT_EQ(listed.substr(21),
              "COM4 " + device + "  start-up " + std::to_string(previous[0]) + "x" +
                  std::to_string(previous[1]) + "  shut-down " + std::to_string(previous[second]) +
                  "x" + std::to_string(previous[second + 1]) + "  " + files[0].string() + "\n");
}

// A corruption case: the byte at offset `at` in TwoLogos is overwritten with `value`.
struct InvalidBlock {
    const char* name;
    std::size_t at;
    std::uint8_t value;
};

// Gives gtest a readable name for each case in failure messages.
void PrintTo(const InvalidBlock& c, std::ostream* out) {
    *out << c.name;
}

class CliInvalidUpload : public CliUpload, public ::testing::WithParamInterface<InvalidBlock> {};

TEST_P(CliInvalidUpload, IsRefusedWithNothingSent) {
    Bytes bytes = TwoLogos(0x1B, 0xE4);
    // Offset 1 is the first block's height, set to 93, above the limit of 92. Offset 2211 is the
    // second block's width, set to 97.
    bytes[GetParam().at] = GetParam().value;
    const std::string invalid = folder.write("invalid.sec", bytes);
    // Every frame the device receives is dropped and logged: an empty log is nothing sent.
    gbp::testing::EmulatorProcess emulator(store(), {"--drop", "100"});
    const Bytes previous = ReadBytes(entryFile());

    EXPECT_EQ(upload({"upload", "--port", "COM4", invalid}, emulator.port()), 2);

    EXPECT_NE(ReadText(errors()).find("vantrel-cli: Invalid logo section\n"), std::string::npos);
    EXPECT_EQ(emulator.log(), "");
    EXPECT_EQ(ReadBytes(entryFile()), previous);
    // The file is refused before any device contact, so not even a backup folder is made.
    EXPECT_FALSE(fs::exists(backups()));
}

INSTANTIATE_TEST_SUITE_P(Blocks, CliInvalidUpload,
                         ::testing::Values(InvalidBlock{"First", 1, 93},
                                           InvalidBlock{"Second", 2211, 97}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CliUpload, FailedWriteNamesTheBackupOfThePreviousSection) {
    // Here the emulator fails the write, but the backup taken before the write is still kept and
    // named.
    gbp::testing::EmulatorProcess emulator(store(), {"--fail-write"});
    const Bytes previous = ReadBytes(entryFile());

    EXPECT_EQ(upload({"upload", "-q", "--port", "COM4", section}, emulator.port()), 2);

    const std::vector<fs::path> files = backupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadBytes(files[0]), previous);
    // The box, the device's own cause, then where the previous section is kept.
    EXPECT_EQ(ReadText(errors()),
              "vantrel-cli: backup of the device's section: " + files[0].string() +
                  "\nvantrel-cli: Unable to write NVM entry\n"
                  "vantrel-cli: COM4 is " +
                  emulator.port() +
                  ": writing entry 1/3: the device answered WRITE with WRITE_FAILED\n"
                  "vantrel-cli: the device's previous section is in " +
                  files[0].string() + "\n");
}

// The commands the device receives, one per request frame, resends included. BYE is left out:
// the program exits without waiting for it to arrive.
std::vector<std::uint8_t> Commands(gbp::testing::PtyDevice& device) {
    // Byte 1 of each request frame is its command. Frames shorter than two bytes are skipped.
    std::vector<std::uint8_t> commands;
    for (const auto& frame : device.frames()) {
        if (frame.size() > 1 && frame[1] != gbp::kBye) {
            commands.push_back(frame[1]);
        }
    }
    return commands;
}

TEST_F(CliUpload, NoBackupSendsOnlyTheEraseAndTheWrite) {
    using namespace gbp;
    const std::uint8_t write = kWrite;
    const std::vector<std::uint8_t> eraseAndWrite = {kClear, write, write, kInfo};
    const std::vector<std::uint8_t> readFirst = {kHello, kInfo, kInfo, kRead, kRead};
    {
        gbp::testing::PtyDevice device;
        EXPECT_EQ(upload({"upload", "-q", "--port", "COM4", "--no-backup", section}, device.port()),
                  0);
        std::vector<std::uint8_t> expected = {kHello};
        expected.insert(expected.end(), eraseAndWrite.begin(), eraseAndWrite.end());
        EXPECT_EQ(Commands(device), expected);
    }
    EXPECT_FALSE(fs::exists(backups()));
    // With -q and no backup, a successful upload writes nothing to stderr.
    EXPECT_EQ(ReadText(errors()), "");
    {
        gbp::testing::PtyDevice device;
        EXPECT_EQ(upload({"upload", "--port", "COM4", section}, device.port()), 0);
        // Without --no-backup the device's section is read first. After that the same erase and
        // write sequence follows.
        std::vector<std::uint8_t> expected = readFirst;
        expected.insert(expected.end(), eraseAndWrite.begin(), eraseAndWrite.end());
        EXPECT_EQ(Commands(device), expected);
    }
}

// `status` is the exit status expected once the program stops on its own after the signal.
struct StopSignal {
    const char* name;
    int signal;
    int status;
};

void PrintTo(const StopSignal& c, std::ostream* out) {
    *out << c.name;
}

class CliStoppedUpload : public CliUpload, public ::testing::WithParamInterface<StopSignal> {};

TEST_P(CliStoppedUpload, FinishesTheWriteThenExitsSayingSo) {
    // On a line paced at 115,200 baud the backup read and the write take about 0.4 s each.
    gbp::testing::EmulatorProcess emulator(store(), {"--pace"});
    const Bytes previous = ReadBytes(entryFile());
    CliProcess cli({"upload", "--port", "COM4", section}, emulator.port(), folder.path() / "data",
                   errors());
    ASSERT_GT(cli.pid(), 0);
    // The backup line comes right before the erase; the signal lands during the write.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Stderr is polled every 5 ms for the backup line. The 10 s deadline ends the loop even if the
    // line never appears.
    while (ReadText(errors()).find("backup of the device's section") == std::string::npos &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // 150 ms after the backup line the write of about 0.4 s is under way, so the signal arrives
    // during it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(kill(cli.pid(), GetParam().signal), 0);
    // wait() returns -1 if the signal killed the program. A match here means the program exited by
    // itself with the expected status.
    ASSERT_EQ(cli.wait(), GetParam().status);

    // The whole new section is on the device, so the write ran to its end despite the signal.
    EXPECT_EQ(ReadBytes(entryFile()), TwoLogos(0x1B, 0xE4));
    const std::string said = ReadText(errors());
    EXPECT_NE(said.find(std::string("vantrel-cli: ") + GetParam().name +
                        " received during the upload; stopped once its write had ended\n"),
              std::string::npos)
        << said;
    const std::vector<fs::path> files = backupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadBytes(files[0]), previous);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStoppedUpload,
                         ::testing::Values(StopSignal{"SIGINT", SIGINT, 130},
                                           StopSignal{"SIGTERM", SIGTERM, 143},
                                           StopSignal{"SIGHUP", SIGHUP, 129}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vantrel::testing
