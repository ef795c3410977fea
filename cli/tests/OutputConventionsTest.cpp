// SPDX-License-Identifier: MIT
// vantrel-cli's command-line conventions: info --json, "-" as standard output, and the progress
// lines of download and upload (on a terminal only, silenced by -q).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

namespace vantrel::cli {
namespace {

using vantrel::testing::Bytes;
using vantrel::testing::ReadBytes;
using vantrel::testing::TempFolder;
using vantrel::testing::WriteBytes;

// Holds one run's exit status and both captured streams, in the order RunCli fills them.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs a whole command line against string streams. errIsTerminal makes standard error count as a
// terminal, which switches progress from one line a step to a line rewritten in place.
Result RunCli(std::vector<std::string> args, bool errIsTerminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(args, out, err, errIsTerminal);
    return {status, out.str(), err.str()};
}

// Turns captured standard output into bytes for comparison with a file's contents.
Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Block 1: a 4 × 2 logo (5 bytes); block 2: an 8 × 1 logo (5 bytes).
const Bytes kTwoBlocks = {0x04, 0x02, 0x00, 0x1b, 0xe4, 0x08, 0x01, 0x00, 0x55, 0xaa};

// info --json prints both blocks and the section length as one JSON line. An invalid block gets a
// null size, and only the valid block counts toward section_length.
TEST(InfoJson, DescribesBothBlocksAsOneObject) {
    struct Case {
        const char* name;
        Bytes section;
        int status;
        const char* json;
    };
    Bytes invalid = kTwoBlocks;
    // Byte 5 is block 2's width. 200 × 1 pixels at two bits each need 50 data bytes, but only 2
    // remain after block 2's 3-byte header.
    invalid[5] = 200;  // 200 × 1 leaves no room for block 2's data
    const Case cases[] = {
        {"valid", kTwoBlocks, kExitOk,
         R"({"slots":[{"slot":1,"offset":0,"width":4,"height":2,"reserved":0,"valid":true,)"
         R"("size":5},{"slot":2,"offset":5,"width":8,"height":1,"reserved":0,"valid":true,)"
         R"("size":5}],"section_length":10})"},
        {"second block invalid", invalid, kExitInvalidBlock,
         R"({"slots":[{"slot":1,"offset":0,"width":4,"height":2,"reserved":0,"valid":true,)"
         R"("size":5},{"slot":2,"offset":5,"width":200,"height":1,"reserved":0,)"
         R"("valid":false,"size":null}],"section_length":5})"},
    };
    // Each case gets its own folder, so the two section files never meet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder.path() / "s.sec", c.section);
        const Result r = RunCli({"info", (folder.path() / "s.sec").string(), "--json"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, std::string(c.json) + "\n");
    }
}

// unpack writes one picture to standard output when given "-". It must write the same bytes it
// writes to a file.
TEST(StandardOutput, UnpackWritesOnePictureToStandardOutput) {
    TempFolder folder;
    const std::string section = (folder.path() / "s.sec").string();
    WriteBytes(section, kTwoBlocks);
    const std::string file = (folder.path() / "start.bmp").string();
    ASSERT_EQ(RunCli({"unpack", section, "--start", file}).status, kExitOk);

    const Result toStdout = RunCli({"unpack", section, "--start", "-"});
    EXPECT_EQ(toStdout.status, kExitOk);
    EXPECT_EQ(AsBytes(toStdout.out), ReadBytes(file));

    // One picture beside a file still goes to standard output; two cannot share it.
    const Result mixed = RunCli(
        {"unpack", section, "--start", (folder.path() / "x.bmp").string(), "--shutdown", "-"});
    // The start picture goes to x.bmp, and the shut-down picture goes to standard output, which
    // begins with the BMP signature.
    EXPECT_EQ(mixed.status, kExitOk);
    EXPECT_EQ(mixed.out.substr(0, 2), "BM");
    // Two pictures cannot share standard output, so the run is a usage error and writes nothing
    // there.
    const Result both = RunCli({"unpack", section, "--start", "-", "--shutdown", "-"});
    EXPECT_EQ(both.status, kExitUsage);
    EXPECT_EQ(both.out, "");
}

// --json belongs only to info, and -q and --quiet only to download and upload. A repeated --json
// is refused too.
TEST(StandardOutput, FlagsAreRefusedWhereTheyDoNotBelong) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pack", "x.sec", "--json"},
          {"info", "x.sec", "-q"},
          {"unpack", "x.sec", "--quiet"},
          {"info", "x.sec", "--json", "--json"}}) {
        // Names the command and its third word, which is the refused flag in every case.
        SCOPED_TRACE(args[0] + " " + args[2]);
        EXPECT_EQ(RunCli(args).status, kExitUsage);
    }
}

// Download and upload against the emulator, with standard error as a terminal or not.
class TransferConventions : public ::testing::Test {
protected:
    // Starts an emulator over a store in the test's folder and puts its port in GBP_COM4, the
    // variable the tests' --port COM4 reaches.
    void SetUp() override {
        m_emulator.emplace(m_folder.path() / "store", std::vector<std::string>{});
        ::setenv("GBP_COM4", m_emulator->port().c_str(), 1);
        // Upload's backups land in the test's folder.
        ::setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
    }
    // Unsets both variables so that later tests do not inherit them.
    void TearDown() override {
        ::unsetenv("GBP_COM4");
        ::unsetenv("XDG_DATA_HOME");
    }

    TempFolder m_folder;
    // Optional, so a test can destroy this emulator and build another with different options.
    std::optional<gbp::testing::EmulatorProcess> m_emulator;
};

// Downloads the section twice, once to a file and once quietly to "-". Standard output must match
// the file byte for byte, and standard error must stay empty.
TEST_F(TransferConventions, DownloadToStandardOutputGivesTheSectionFileBytes) {
    const std::string file = (m_folder.path() / "01-03.sec").string();
    ASSERT_EQ(RunCli({"download", "--port", "COM4", file}).status, kExitOk);
    const Result r = RunCli({"download", "--port", "COM4", "-q", "-"});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(AsBytes(r.out), ReadBytes(file));
    EXPECT_EQ(r.err, "");
}

// Without a terminal each step prints one finished line, ending with a byte count and the entry
// number.
TEST_F(TransferConventions, ProgressIsOneLineAStepWithoutATerminal) {
    const std::string section = (m_folder.path() / "s.sec").string();
    WriteBytes(section, kTwoBlocks);

    // --no-backup leaves out the read that a backup needs, so erasing is the first step.
    const Result upload = RunCli({"upload", "--port", "COM4", "--no-backup", section});
    EXPECT_EQ(upload.status, kExitOk);
    EXPECT_EQ(upload.err,
              "vantrel-cli: Initializing GBP mode ...\n"
              "vantrel-cli: Erasing NVM entry ... 100 %\n"
              "vantrel-cli: Writing NVM entry ... 10 of 10 bytes (100 %)\n"
              "vantrel-cli: Verifying NVM entry ... 100 %\n"
              "vantrel-cli: Closing GBP mode ...\n"
              "vantrel-cli: 10 bytes written, NVM entry 1/3\n");

    // Reads back the entry that the upload just wrote, which must be kTwoBlocks.
    const Result download = RunCli({"download", "--port", "COM4", "-"});
    EXPECT_EQ(download.status, kExitOk);
    EXPECT_EQ(AsBytes(download.out), kTwoBlocks);
    EXPECT_EQ(download.err,
              "vantrel-cli: Initializing GBP mode ...\n"
              "vantrel-cli: Reading NVM entry ... 10 of 10 bytes (100 %)\n"
              "vantrel-cli: Closing GBP mode ...\n"
              "vantrel-cli: 10 bytes read, NVM entry 1/3\n");

    // With a backup the device's entry is read first, and the backup named on a line of its
    // own, before the erase.
    const Result backedUp = RunCli({"upload", "--port", "COM4", section});
    EXPECT_EQ(backedUp.status, kExitOk);
    // These positions must fall in the order read, backup, erase: the device's entry is read and
    // backed up before it is erased.
    const std::size_t read =
        backedUp.err.find("vantrel-cli: Reading NVM entry ... 10 of 10 bytes (100 %)\n");
    const std::size_t backup = backedUp.err.find("vantrel-cli: backup of the device's section: ");
    const std::size_t erase = backedUp.err.find("vantrel-cli: Erasing NVM entry ... 100 %\n");
    EXPECT_LT(read, backup) << backedUp.err;
    EXPECT_LT(backup, erase) << backedUp.err;
    EXPECT_TRUE(backedUp.err.ends_with("vantrel-cli: 10 bytes written, NVM entry 1/3\n"))
        << backedUp.err;

    // Both quiet spellings silence all progress, whether standard error is a terminal or not.
    for (const char* quiet : {"-q", "--quiet"}) {
        for (bool terminal : {false, true}) {
            EXPECT_EQ(
                RunCli({"upload", quiet, "--port", "COM4", "--no-backup", section}, terminal).err,
                "");
            EXPECT_EQ(RunCli({"download", "--port", "COM4", quiet, "-"}, terminal).err, "");
        }
    }
}

// The lines a terminal shows: each carriage return starts the line again, so that what stays
// on screen is the last text before each newline.
std::string Screen(const std::string& written) {
    // Text since the last newline or carriage return, which is what the terminal's current line
    // shows.
    std::string screen;
    std::string line;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // A carriage return starts the line again, dropping what was there.
        if (written[i] == '\r') {
            line.clear();
        } else if (written.compare(i, 3, "\x1b[K") == 0) {
            i += 2;
        } else if (written[i] == '\n') {
            screen += line + '\n';
            line.clear();
        } else {
            line += written[i];
        }
    }
    // Keeps any last text that has no newline after it.
    return screen + line;
}

TEST_F(TransferConventions, ATerminalShowsEachStepsCountRunning) {
    // Small payloads, so that the 4,422 bytes of two full logos take several requests.
    m_emulator.reset();
    m_emulator.emplace(m_folder.path() / "store2",
                       std::vector<std::string>{"--max-payload", "1024"});
    ::setenv("GBP_COM4", m_emulator->port().c_str(), 1);
    const std::string section = (m_folder.path() / "full.sec").string();
    // Two full logos make 2 × (3 + 96 × 92 / 4) = 4422 bytes: a 3-byte header and two bits a pixel
    // for each block.
    const Result download = RunCli({"download", "--port", "COM4", section}, true);
    ASSERT_EQ(download.status, kExitOk) << download.err;
    // The read's line is rewritten after each request: 0, 1023, 2046, 3069, 4092, 4422.
    for (const char* count :
         {"0 of 4422 bytes (0 %)", "1023 of 4422 bytes (23 %)", "4092 of 4422 bytes (92 %)"}) {
        // Each rewritten count begins with a carriage return and ends by erasing the rest of the
        // line. Percentages are truncated, so 4092 / 4422 shows 92.
        EXPECT_NE(download.err.find("\rvantrel-cli: Reading NVM entry ... " + std::string(count) +
                                    "\x1b[K"),
                  std::string::npos)
            << count;
    }
    // Once the rewrites are collapsed, each step leaves only its final line on screen.
    EXPECT_EQ(Screen(download.err),
              "vantrel-cli: Initializing GBP mode ...\n"
              "vantrel-cli: Reading NVM entry ... 4422 of 4422 bytes (100 %)\n"
              "vantrel-cli: Closing GBP mode ...\n"
              "vantrel-cli: 4422 bytes read, NVM entry 1/3\n");

    // Without --no-backup, the upload reads the device's entry first and then writes in rewritten
    // steps.
    const Result upload = RunCli({"upload", "--port", "COM4", section}, true);
    ASSERT_EQ(upload.status, kExitOk) << upload.err;
    EXPECT_NE(upload.err.find("\rvantrel-cli: Writing NVM entry ... 1018 of 4422 bytes (23 %)"),
              std::string::npos);
    const std::string screen = Screen(upload.err);
    const std::string expectedEnd =
        "vantrel-cli: Erasing NVM entry ... 100 %\n"
        "vantrel-cli: Writing NVM entry ... 4422 of 4422 bytes (100 %)\n"
        "vantrel-cli: Verifying NVM entry ... 100 %\n"
        "vantrel-cli: Closing GBP mode ...\n"
        "vantrel-cli: 4422 bytes written, NVM entry 1/3\n";
    EXPECT_TRUE(screen.ends_with(expectedEnd)) << screen;
    // The backup's read and the line naming the backup come first, after initialization.
    EXPECT_TRUE(
        screen.starts_with("vantrel-cli: Initializing GBP mode ...\n"
                           "vantrel-cli: Reading NVM entry ... 4422 of 4422 bytes "
                           "(100 %)\nvantrel-cli: backup of the device's section: "))
        << screen;
}

// The emulator fails every write, so the upload fails at its first write.
TEST_F(TransferConventions, AStepThatFailsEndsItsLineBeforeTheMessage) {
    m_emulator.reset();
    m_emulator.emplace(m_folder.path() / "store2", std::vector<std::string>{"--fail-write"});
    ::setenv("GBP_COM4", m_emulator->port().c_str(), 1);
    const std::string section = (m_folder.path() / "s.sec").string();
    WriteBytes(section, kTwoBlocks);
    // In both modes, the write step's 0-byte line is ended with a newline before the error
    // message, so the message never shares the progress line.
    for (bool terminal : {true, false}) {
        const Result r = RunCli({"upload", "--port", "COM4", "--no-backup", section}, terminal);
        EXPECT_EQ(r.status, kExitFailed);
        EXPECT_NE(Screen(r.err).find("vantrel-cli: Writing NVM entry ... 0 of 10 bytes (0 %)\n"
                                     "vantrel-cli: Unable to write NVM entry\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(TransferConventions, AFailedTransferShowsItsErrorAndNoByteCount) {
    // SetUp gives COM5 no emulator, so initialization fails. Nothing reaches standard output, and
    // no byte count is printed.
    const Result r = RunCli({"download", "--port", "COM5", "-"}, true);
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vantrel-cli: Unable to initialize GBP mode\n"), std::string::npos);
    EXPECT_EQ(r.err.find("bytes"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::cli
