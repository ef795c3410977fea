// SPDX-License-Identifier: MIT
// vantrel-cli end to end on small fixtures: output forms, exit statuses, no output on failure,
// and pack / unpack round trips.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/Commands.h"

namespace vantrel::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What one run of the command line gave: its exit status and all it wrote to standard output and
// standard error.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result RunCli(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    // Called with three arguments, unlike main, which also passes whether standard error is a
    // terminal.
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Writes the low `size` bytes of value least significant first, the way the BMP header's fields
// are stored.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A 24-bit bottom-up BMP whose pixel (x, y) has the colour color(x, y), packed 0x00BBGGRR.
template <typename ColorAt>
Bytes Bmp24(int width, int height, ColorAt color) {
    // Each BMP row is padded to a multiple of 4 bytes: width 50 gives 150 bytes, padded to 152.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // 54 bytes of headers, the 14-byte file header and the 40-byte information header, come before
    // the pixel rows; every field not set stays 0.
    Bytes bytes(54 + stride * static_cast<std::size_t>(height), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // These set the file size, the pixels' offset, the information header's size, the width, a
    // positive height (rows stored bottom-up), one plane and 24 bits a pixel.
    PutLe(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLe(bytes, 10, 54, 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLe(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, 24, 2);
    for (int y = 0; y < height; ++y) {
        // Bottom-up: picture row y is stored as row height - 1 - y.
        const std::size_t row = 54 + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = color(x, y);
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            bytes[at] = static_cast<std::uint8_t>(c >> 16);     // blue
            bytes[at + 1] = static_cast<std::uint8_t>(c >> 8);  // green
            bytes[at + 2] = static_cast<std::uint8_t>(c);       // red
        }
    }
    return bytes;
}

// Two valid blocks: a 96 × 92 logo and a 4 × 2 logo behind it.
Bytes TwoLogoSection() {
    // The header is width 96, height 92 and a zero byte, followed by 92 rows of 24 bytes (four
    // pixels a byte), 2211 bytes in all.
    Bytes section = {96, 92, 0};
    for (int i = 0; i < 92 * 24; ++i) {
        // i * 13 wraps within the byte, which gives varied pixel values.
        section.push_back(static_cast<std::uint8_t>(i * 13));
    }
    // A 4 x 2 logo with one byte a row is 5 bytes, so the section is 2211 + 5 = 2216 bytes long.
    const Bytes block2 = {4, 2, 0, 0x1B, 0xE4};
    section.insert(section.end(), block2.begin(), block2.end());
    return section;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder's name carries the random seed and the test's name, so each test gets its own
        // folder; remove_all first clears any folder an earlier run left behind.
        m_dir =
            fs::temp_directory_path() /
            ("vantrel-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    // Removing the folder after every test, passed or failed, leaves nothing behind.
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

TEST_F(CliTest, InfoDescribesBothBlocks) {
    Write(path("two.sec"), TwoLogoSection());
    const Result r = RunCli({"info", path("two.sec")});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out,
              "slot 1: offset 0 width 96 height 92 reserved 0 size 2211 valid\n"
              "slot 2: offset 2211 width 4 height 2 reserved 0 size 5 valid\n"
              "section length 2216\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, InfoReportsAnInvalidBlockWithStatus1) {
    Bytes section = TwoLogoSection();
    // Sets the second block's width and height to 200 x 10, past the 96 x 92 a valid block may
    // have; the first block stays valid and the section length stops after it.
    section[2211] = 200;
    section[2212] = 10;
    Write(path("bad.sec"), section);
    const Result r = RunCli({"info", path("bad.sec")});
    EXPECT_EQ(r.status, kExitInvalidBlock);
    EXPECT_EQ(r.out,
              "slot 1: offset 0 width 96 height 92 reserved 0 size 2211 valid\n"
              "slot 2: offset 2211 width 200 height 10 reserved 0 invalid\n"
              "section length 2211\n");
    EXPECT_EQ(r.err, "vantrel-cli: Invalid format !\n");
}

TEST_F(CliTest, ErrorsGoToStandardErrorWithStatus2) {
    const Result missing = RunCli({"info", path("missing.sec")});
    EXPECT_EQ(missing.status, kExitFailed);
    // The window's message, then why as a second line.
    EXPECT_EQ(missing.err, "vantrel-cli: File not found.\nvantrel-cli: " + path("missing.sec") +
                               ": No such file or directory\n");
    EXPECT_EQ(missing.out, "");

    Write(path("photo.jpg"), {1, 2, 3});
    // A picture with a .jpg name is refused by its extension, and the second line points to
    // convert.
    const Result jpg = RunCli({"pack", path("out.sec"), "--start", path("photo.jpg")});
    EXPECT_EQ(jpg.status, kExitFailed);
    EXPECT_EQ(jpg.err,
              "vantrel-cli: Unknown picture file extension (.jpg)\n"
              "vantrel-cli: pack takes BMP pictures; make one with: vantrel-cli convert " +
                  path("photo.jpg") + " LOGO.bmp\n");
    EXPECT_FALSE(fs::exists(path("out.sec")));  // no output from a failed command

    // One byte more than a section file may hold.
    Write(path("big.sec"), Bytes(65536, 0));
    const Result big = RunCli({"info", path("big.sec")});
    EXPECT_EQ(big.err, "vantrel-cli: I/O error 27.\nvantrel-cli: " + path("big.sec") +
                           " is 65536 bytes long; a section file holds at most 65535 bytes.\n");
}

TEST_F(CliTest, FailedPackLeavesAnExistingOutputUnchanged) {
    const Bytes old = {1, 2, 3, 4};
    Write(path("out.sec"), old);
    // The --from source is missing, so pack fails, and the existing out.sec must keep its old
    // bytes.
    const Result r = RunCli({"pack", path("out.sec"), "--from", path("missing.sec")});
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(Read(path("out.sec")), old);
}

TEST_F(CliTest, PackUnpackPackGivesTheSameSection) {
    // Colours on every side of the thresholds, and a width that is not a multiple of 4.
    Write(path("start.bmp"), Bmp24(50, 30, [](int x, int y) {
              return static_cast<std::uint32_t>((x * 5 + y * 3) % 256) * 0x010101u;
          }));
    Write(path("shutdown.bmp"),
          Bmp24(200, 150, [](int x, int y) { return (x + y) % 3 == 0 ? 0xFF0000u : 0x00FFFFu; }));
    ASSERT_EQ(RunCli({"pack", path("a.sec"), "--start", path("start.bmp"), "--shutdown",
                      path("shutdown.bmp")})
                  .status,
              kExitOk);
    const Bytes first = Read(path("a.sec"));
    // 52 is the width 50 rounded up to a multiple of 4; at 13 bytes a row and 30 rows the start-up
    // block is 3 + 390 = 393 bytes, and the 200 x 150 picture comes out as a full 2211-byte 96 x
    // 92 block.
    ASSERT_EQ(first.size(), 393u + 2211u);
    EXPECT_EQ(first[0], 52);

    ASSERT_EQ(
        RunCli({"unpack", path("a.sec"), "--start", path("s.bmp"), "--shutdown", path("d.bmp")})
            .status,
        kExitOk);
    ASSERT_EQ(RunCli({"pack", path("b.sec"), "--start", path("s.bmp"), "--shutdown", path("d.bmp")})
                  .status,
              kExitOk);
    // Packing the unpacked pictures again must give the same bytes, so unpack and pack keep every
    // pixel between them.
    EXPECT_EQ(Read(path("b.sec")), first);

    // Replacing only the shut-down logo keeps the start-up block as it was.
    ASSERT_EQ(RunCli({"pack", path("c.sec"), "--from", path("a.sec"), "--shutdown", path("s.bmp")})
                  .status,
              kExitOk);
    const Bytes third = Read(path("c.sec"));
    // s.bmp is the unpacked start-up logo, so both blocks of c.sec must equal a.sec's first 393
    // bytes.
    ASSERT_EQ(third.size(), 393u + 393u);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 393, third.begin()));
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 393, third.begin() + 393));
}

TEST_F(CliTest, UnpackWritesNoFileForAnInvalidBlock) {
    Bytes section = TwoLogoSection();
    section[0] = 97;  // block 1 fails; block 2 is still found at 3 + 92 × 24
    Write(path("bad.sec"), section);
    const Result r =
        RunCli({"unpack", path("bad.sec"), "--start", path("s.bmp"), "--shutdown", path("d.bmp")});
    EXPECT_EQ(r.status, kExitInvalidBlock);
    // The invalid first block gives no s.bmp, but the valid second block is still unpacked, and
    // the status is 1, not 2.
    EXPECT_FALSE(fs::exists(path("s.bmp")));
    EXPECT_TRUE(fs::exists(path("d.bmp")));
}

// When the second picture cannot be written, the first is not written either: no output is
// created or changed by a command that exits with 2.
TEST_F(CliTest, UnpackWritesEitherEveryPictureOrNone) {
    Write(path("two.sec"), TwoLogoSection());
    const Bytes old = {'o', 'l', 'd'};
    Write(path("s.bmp"), old);
    // The folder none/ does not exist, so the second picture cannot be created.
    const Result r = RunCli(
        {"unpack", path("two.sec"), "--start", path("s.bmp"), "--shutdown", path("none/d.bmp")});
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(r.err, "vantrel-cli: Cannot create file " + path("none/d.bmp") +
                         ".\nvantrel-cli: No such file or directory\n");
    EXPECT_EQ(Read(path("s.bmp")), old);
    // Listing the folder checks that no temporary or partial file was left beside the two that
    // were there before.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"s.bmp", "two.sec"}));

    // With both destinations writable the same s.bmp is replaced, which shows that its unchanged
    // bytes above came from the failure.
    Write(path("s.bmp"), old);
    ASSERT_EQ(
        RunCli({"unpack", path("two.sec"), "--start", path("s.bmp"), "--shutdown", path("d.bmp")})
            .status,
        kExitOk);
    EXPECT_NE(Read(path("s.bmp")), old);
    EXPECT_TRUE(fs::exists(path("d.bmp")));
}

// Names that start with '-' are file names after "--", and options before it still count.
TEST_F(CliTest, DoubleDashEndsTheOptions) {
    // Moves into the test's folder so that the relative names starting with '-' are made there,
    // and moves back on destruction even when an assertion ends the test early.
    struct CurrentFolder {
        explicit CurrentFolder(const fs::path& folder) : saved(fs::current_path()) {
            fs::current_path(folder);
        }
        ~CurrentFolder() { fs::current_path(saved); }
        fs::path saved;
    } inFolder(m_dir);
    Write("-x.sec", TwoLogoSection());
    Write("-start.bmp", Bmp24(8, 4, [](int x, int) { return x < 4 ? 0u : 0xFFFFFFu; }));

    // Without "--" a word starting with '-' is read as an unknown option.
    EXPECT_EQ(RunCli({"info", "-x.sec"}).status, kExitUsage);
    const Result info = RunCli({"info", "--", "-x.sec"});
    EXPECT_EQ(info.status, kExitOk) << info.err;
    EXPECT_NE(info.out.find("section length 2216"), std::string::npos);

    const Result pack = RunCli({"pack", "--from", "-x.sec", "--", "-out.sec"});
    EXPECT_EQ(pack.status, kExitOk) << pack.err;
    // pack with only --from writes the section as it was.
    EXPECT_EQ(Read("-out.sec"), TwoLogoSection());
    // After "--", --start and -start.bmp are taken as names, and the line is wrong usage.
    EXPECT_EQ(RunCli({"pack", "--", "-out.sec", "--start", "-start.bmp"}).status, kExitUsage);

    const Result unpack = RunCli({"unpack", "--start", "-s.bmp", "--", "-x.sec"});
    EXPECT_EQ(unpack.status, kExitOk) << unpack.err;
    EXPECT_TRUE(fs::exists("-s.bmp"));

    const Result convert = RunCli({"convert", "--fill", "--", "-start.bmp", "-logo.bmp"});
    EXPECT_EQ(convert.status, kExitOk) << convert.err;
    EXPECT_TRUE(fs::exists("-logo.bmp"));
}

// A stream that takes nothing, as a full disk or a closed pipe behind standard output.
class RefusingBuffer : public std::streambuf {
protected:
    // Refusing single characters and runs alike makes the first write set the stream's badbit, as
    // a failed disk write would.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(CliTest, OutputThatCannotBeWrittenFailsWithStatus2) {
    Write(path("two.sec"), TwoLogoSection());
    const std::vector<std::vector<std::string>> lines = {
        {"info", path("two.sec")}, {"--help"}, {"--version"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line[0]);
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        // Each of the three must notice the failed output itself and report it with status 2
        // rather than 0.
        EXPECT_EQ(RunCommandLine(line, out, err), kExitFailed);
        EXPECT_EQ(err.str(), std::string("vantrel-cli: ") + kOutputErrorMessage + "\n");
    }
}

// The program itself, its standard output on a full device: the bytes that only the final
// flush or close would write must fail it too.
TEST_F(CliTest, ProgramWithStandardOutputOnAFullDeviceExitsWith2) {
    // Every write to /dev/full fails; where it does not exist the test cannot run.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    Write(path("two.sec"), TwoLogoSection());
    // Runs the built program through the shell; its short output waits in stdout's buffer until
    // main's fclose, which is where the failure shows.
    const std::string command = std::string("'") + VANTREL_CLI_PROGRAM + "' info '" +
                                path("two.sec") + "' > /dev/full 2> '" + path("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitFailed);
    const Bytes err = Read(path("err.txt"));
    // rfind from position 0 matches only at the start, so standard error must begin with the
    // output message.
    EXPECT_EQ(std::string(err.begin(), err.end())
                  .rfind(std::string("vantrel-cli: ") + kOutputErrorMessage, 0),
              0u);
}

TEST_F(CliTest, WrongCommandLinesGiveUsageAndStatus64) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "a", "b"},
        {"pack", "out.sec", "--port", "COM4"},
        {"pack", "out.sec", "--start"},
        {"pack", "out.sec", "--start", "a.bmp", "--start", "b.bmp"},
        {"download", "out.sec"},
        {"download", "--port", "COM7", "out.sec"},
        {"upload", "--port", "LPT1", "in.sec"},
        {"upload", "--port", "COM4", "--no-backup"},
        {"download", "--port", "COM4", "--no-backup", "out.sec"},
        {"unpack", "two.sec"},  // nothing to do
        {"help", "frobnicate"},
        {"help", "info", "pack"},
        {"backups", "all"},
        // A name with a line break stays on its message's line.
        {"download", "--port", "COM4\nvantrel-cli: forged", "out.sec"},
        {"frob\nnicate"},
    };
    for (const auto& line : lines) {
        const Result r = RunCli(line);
        EXPECT_EQ(r.status, kExitUsage) << ::testing::PrintToString(line);
        const std::size_t usage = r.err.find("usage: vantrel-cli");
        ASSERT_NE(usage, std::string::npos) << ::testing::PrintToString(line);
        // At most one line break before the usage: the message stays on a single line even when a
        // word in it holds a line break.
        EXPECT_LE(std::count(r.err.begin(), r.err.begin() + usage, '\n'), 1)
            << ::testing::PrintToString(line) << r.err;
    }
    // Relative to the working folder: no wrong command line may create out.sec.
    EXPECT_FALSE(fs::exists("out.sec"));
}

TEST_F(CliTest, HelpAndVersion) {
    const Result help = RunCli({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    for (const char* word : {"info", "pack", "unpack", "download", "upload", "GBP_COM",
                             "--no-backup", "vantrel/backups", "130"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(RunCli({"--version"}).out, "vantrel-cli 1.1\n");
    EXPECT_EQ(RunCli({"help"}).out, help.out);

    // One command's usage and what it does, asked either way.
    for (const char* command :
         {"info", "pack", "unpack", "download", "upload", "convert", "backups", "ports", "help"}) {
        SCOPED_TRACE(command);
        const Result asked = RunCli({"help", command});
        EXPECT_EQ(asked.status, kExitOk);
        // Each command's help must start with its usage line and hold a line that begins with two
        // spaces and the command's name.
        EXPECT_EQ(asked.out.rfind(std::string("usage: vantrel-cli ") + command, 0), 0u)
            << asked.out;
        EXPECT_NE(asked.out.find(std::string("\n  ") + command), std::string::npos) << asked.out;
        for (const char* option : {"--help", "-h"}) {
            // --help or -h after other words gives the same help with status 0, even though x.sec
            // does not exist.
            const Result optional = RunCli({command, path("x.sec"), option});
            EXPECT_EQ(optional.status, kExitOk) << option;
            EXPECT_EQ(optional.out, asked.out) << option;
        }
    }
    // After "--" it is a file name.
    EXPECT_EQ(RunCli({"info", "--", "--help"}).status, kExitFailed);
}

// "-" as info's section is standard input, read as a file would be.
TEST_F(CliTest, InfoReadsStandardInput) {
    Write(path("two.sec"), TwoLogoSection());
    const Result file = RunCli({"info", path("two.sec")});
    for (const std::string& input : {path("two.sec"), std::string("/dev/null")}) {
        SCOPED_TRACE(input);
        // Runs the program with standard input redirected from the file, or from /dev/null, which
        // reads as empty.
        const std::string command = std::string("'") + VANTREL_CLI_PROGRAM + "' info - < '" +
                                    input + "' > '" + path("out.txt") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kExitOk);
        const Bytes out = Read(path("out.txt"));
        // Length 6 is two three-byte headers with no pixels.
        if (input == "/dev/null") {
            // An empty section: two empty logos.
            EXPECT_NE(std::string(out.begin(), out.end()).find("section length 6"),
                      std::string::npos);
        } else {
            // Reading the file through standard input must give the same text as naming it.
            EXPECT_EQ(std::string(out.begin(), out.end()), file.out);
        }
    }
}

}  // namespace
}  // namespace vantrel::cli
