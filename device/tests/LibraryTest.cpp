// SPDX-License-Identifier: MIT
// The device library against the emulator over real pseudo-terminals: every command, the
// capacity rule, resends, silence, and a device that lies about its data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "gbp/gbp.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/TempFolder.h"

namespace gbp::testing {
namespace {

using vantrel::testing::Bytes;

// Bytes that exercise SLIP escaping: every value, END and ESC among them.
Bytes Pattern(std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes every time, taking the low byte of each 32-bit draw, so
    // every value 0 to 255 turns up.
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(random());
    }
    return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping occurrences are counted too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// start launches an emulator process on the store folder and points GBP_COM4 at its
// pseudo-terminal, so InitGBPMode(4) reaches it. TearDown ends GBP mode so that no link stays open
// into the next test.
class LibraryTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& options = {}) {
        emulator.emplace(store(), options);
        // The last argument 1 overwrites any value left by an earlier test.
        setenv("GBP_COM4", emulator->port().c_str(), 1);
    }
    void TearDown() override { EndGBPMode(); }

    std::filesystem::path store() const { return folder.path() / "store"; }
    // Reads entry 1/3 straight from the emulator's store folder, giving empty bytes when the file
    // is missing.
    Bytes storedEntry() const { return vantrel::testing::ReadBytesOrEmpty(store() / "01-03.bin"); }

    vantrel::testing::TempFolder folder;
    std::optional<EmulatorProcess> emulator;
};

TEST_F(LibraryTest, ReadsTheEntryAndNothingPastIt) {
    start();
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    // Sixteen 0xAA bytes after the 4422 show that the read writes nothing past the entry.
    Bytes buffer(4422 + 16, 0xAA);
    ASSERT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_OK);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4422), storedEntry());
    EXPECT_EQ(Bytes(buffer.begin() + 4422, buffer.end()), Bytes(16, 0xAA));

    // Capacity 0 stands for 65,535.
    Bytes section(65535, 0);
    ASSERT_EQ(ReadNVMFile(1, 3, section.data(), 0), GBP_OK);
    EXPECT_EQ(Bytes(section.begin(), section.begin() + 4422), storedEntry());
}

TEST_F(LibraryTest, EntryLargerThanCapacityIsRefusedBeforeReading) {
    start();
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    Bytes buffer(4421 + 16, 0xAA);
    // The capacity is one byte short, so the call fails before any data arrives and the buffer
    // stays untouched. A null buffer with capacity 100 fails the same way, since 4422 is more than
    // 100.
    EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 4421), GBP_ERROR_CAPACITY);
    EXPECT_EQ(buffer, Bytes(4421 + 16, 0xAA));
    EXPECT_EQ(ReadNVMFile(1, 3, nullptr, 100), GBP_ERROR_CAPACITY);
}

TEST_F(LibraryTest, LengthIsWhatAReadOfExactlyThatCapacityTakes) {
    start();
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    const Bytes data = Pattern(777, 3);
    ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
    // 99 is there to show that the call really sets the length to 0 for an empty entry.
    std::uint32_t length = 99;
    ASSERT_EQ(GetNVMFileLength(1, 3, &length), GBP_OK);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(WriteNVMFile(1, 3, data.data(), 777), GBP_OK);
    ASSERT_EQ(GetNVMFileLength(1, 3, &length), GBP_OK);
    ASSERT_EQ(length, 777u);
    Bytes back(length);
    EXPECT_EQ(ReadNVMFile(1, 3, back.data(), length), GBP_OK);
    EXPECT_EQ(back, data);

    length = 99;
    // Even when the device refuses, the length is reset to 0 rather than left at 99.
    EXPECT_EQ(GetNVMFileLength(2, 9, &length), GBP_ERROR_DEVICE);
    EXPECT_EQ(length, 0u);
    // A null length pointer is reported as a capacity error.
    EXPECT_EQ(GetNVMFileLength(1, 3, nullptr), GBP_ERROR_CAPACITY);
}

class WriteRoundTripTest : public LibraryTest, public ::testing::WithParamInterface<int> {};

TEST_P(WriteRoundTripTest, ClearWriteAndReadBack) {
    // Largest payloads of 64, 1000 and 4096 make the 9000 bytes travel in very different chunk
    // counts.
    start({"--max-payload", std::to_string(GetParam())});
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    const Bytes data = Pattern(9000, 7);
    ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
    ASSERT_EQ(WriteNVMFile(1, 3, data.data(), static_cast<std::uint32_t>(data.size())), GBP_OK);
    EXPECT_EQ(storedEntry(), data);
    Bytes back(65535);
    ASSERT_EQ(ReadNVMFile(1, 3, back.data(), 0), GBP_OK);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 9000), data);
}

INSTANTIATE_TEST_SUITE_P(LargestPayload, WriteRoundTripTest, ::testing::Values(64, 1000, 4096));

// What a progress handler heard: "step done/total" each.
std::vector<std::string>& Heard() {
    // Hear is a plain callback, so the list it fills lives in a function-local static. Its address
    // is passed as the context and checked on every call.
    static std::vector<std::string> heard;
    return heard;
}
void Hear(void* context, std::int32_t step, std::uint32_t done, std::uint32_t total) {
    EXPECT_EQ(context, &Heard());
    Heard().push_back(std::to_string(step) + " " + std::to_string(done) + "/" +
                      std::to_string(total));
}

TEST_F(LibraryTest, ProgressHandlerHearsEachStepFromItsStartToItsEnd) {
    start({"--max-payload", "1000"});
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    const Bytes data = Pattern(2500, 5);
    Heard().clear();
    GBPSetProgressHandler(&Hear, &Heard());
    ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
    // Writes go 994 bytes a request, reads 999.
    ASSERT_EQ(WriteNVMFile(1, 3, data.data(), 2500), GBP_OK);
    Bytes back(2500);
    ASSERT_EQ(ReadNVMFile(1, 3, back.data(), 2500), GBP_OK);
    // Step 2 is erase, 3 write, 4 verify and 1 read. Each step reports from 0 up to its total.
    // Write chunks are 1000 less 6 header bytes, and read chunks are 1000 less the status byte, so
    // 2500 takes three requests of each: 994, 994 and 512 for writes, and 999, 999 and 502 for
    // reads.
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "2 0/1", "2 1/1",                                        // erase
                           "3 0/2500", "3 994/2500", "3 1988/2500", "3 2500/2500",  // write
                           "4 0/1", "4 1/1",                                        // verify
                           "1 0/2500", "1 999/2500", "1 1998/2500", "1 2500/2500",  // read
                       }));

    // A failing step stops short; no handler, nothing heard.
    Heard().clear();
    // The capacity is refused before the read step starts, so not even "1 0/2500" is reported.
    EXPECT_EQ(ReadNVMFile(1, 3, back.data(), 100), GBP_ERROR_CAPACITY);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    // Passing nullptr removes the handler; the read after it still succeeds and reports nothing.
    GBPSetProgressHandler(nullptr, nullptr);
    ASSERT_EQ(ReadNVMFile(1, 3, back.data(), 2500), GBP_OK);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
}

TEST_F(LibraryTest, EmptyEntryReadsAndWritesAsNothing) {
    start();
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
    // The guard byte stays 0xAA, which shows that reading an empty entry writes nothing into the
    // buffer.
    std::uint8_t guard = 0xAA;
    EXPECT_EQ(ReadNVMFile(1, 3, &guard, 1), GBP_OK);
    EXPECT_EQ(ReadNVMFile(1, 3, nullptr, 0), GBP_OK);
    EXPECT_EQ(guard, 0xAA);
    // A zero-length write with a null pointer succeeds and stores nothing.
    EXPECT_EQ(WriteNVMFile(1, 3, nullptr, 0), GBP_OK);
    EXPECT_TRUE(storedEntry().empty());
    // Writing into an entry that is not empty is refused by the device.
    const Bytes data = Pattern(10, 1);
    ASSERT_EQ(WriteNVMFile(1, 3, data.data(), 10), GBP_OK);
    EXPECT_EQ(WriteNVMFile(1, 3, data.data(), 10), GBP_ERROR_DEVICE);
    EXPECT_EQ(WriteNVMFile(1, 3, data.data(), 65536), GBP_ERROR_DEVICE);
}

struct Refusal {
    const char* name;
    std::vector<std::string> options;
    // Left empty for the Hello case, which fails inside InitGBPMode itself.
    std::function<std::int32_t()> call;  // runs after a successful InitGBPMode(4)
};

class RefusalTest : public LibraryTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, DeviceStatusIsReportedAsThree) {
    start(GetParam().options);
    if (GetParam().name == std::string("Hello")) {
        EXPECT_EQ(InitGBPMode(4), GBP_ERROR_DEVICE);
        // The port was closed again: the next InitGBPMode can open it.
        return;
    }
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    EXPECT_EQ(GetParam().call(), GBP_ERROR_DEVICE);
    // Refused calls must leave the stored 4422-byte sample entry as it was.
    EXPECT_EQ(storedEntry().size(), 4422u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusalTest,
    ::testing::Values(Refusal{"Hello", {"--refuse-hello"}, {}},
                      Refusal{"Clear", {"--fail-clear"}, [] { return ClearNVMFile(1, 3); }},
                      Refusal{"Write",
                              {"--fail-write"},
                              [] {
                                  const std::uint8_t data[3] = {1, 2, 3};
                                  return WriteNVMFile(1, 3, data, 3);
                              }},
                      Refusal{"ReadMissingEntry",
                              {},
                              [] {
                                  std::uint8_t data[8];
                                  return ReadNVMFile(2, 9, data, 8);
                              }},
                      Refusal{"ClearMissingEntry", {}, [] { return ClearNVMFile(2, 9); }}),
    [](const auto& param) { return std::string(param.param.name); });

// No InitGBPMode has run, so every call reports a port error. EndGBPMode succeeds with no link
// open, and also when called a second time.
TEST_F(LibraryTest, CallsWithoutALinkFailAndEndIsSafe) {
    std::uint8_t data[4] = {};
    EXPECT_EQ(ReadNVMFile(1, 3, data, 4), GBP_ERROR_PORT);
    EXPECT_EQ(ClearNVMFile(1, 3), GBP_ERROR_PORT);
    EXPECT_EQ(WriteNVMFile(1, 3, data, 4), GBP_ERROR_PORT);
    std::uint32_t length = 99;
    EXPECT_EQ(GetNVMFileLength(1, 3, &length), GBP_ERROR_PORT);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(EndGBPMode(), GBP_OK);
    EXPECT_EQ(EndGBPMode(), GBP_OK);
}

TEST_F(LibraryTest, PortsThatCannotBeOpened) {
    const auto regularFile = folder.path() / "not-a-tty";
    std::ofstream(regularFile) << "x";
    // A path that does not exist and a regular file that is not a terminal both fail to open.
    for (const std::string& path : {std::string("/nonexistent/gbp-port"), regularFile.string()}) {
        setenv("GBP_COM4", path.c_str(), 1);
        EXPECT_EQ(InitGBPMode(4), GBP_ERROR_PORT) << path;
    }
    // No GBP_COM0 or GBP_COM7 has been set in this test, so these numbers also fail.
    EXPECT_EQ(InitGBPMode(0), GBP_ERROR_PORT);
    EXPECT_EQ(InitGBPMode(7), GBP_ERROR_PORT);
    // After a failed InitGBPMode no link is open.
    std::uint8_t data[4];
    EXPECT_EQ(ReadNVMFile(1, 3, data, 4), GBP_ERROR_PORT);
}

// Only GBP_COM6 names the emulator, and GBP_COM4 points nowhere, so the number passed chooses
// which variable is read.
TEST_F(LibraryTest, PortNumberSelectsItsOwnVariable) {
    start();
    setenv("GBP_COM6", emulator->port().c_str(), 1);
    setenv("GBP_COM4", "/nonexistent/gbp-port", 1);
    EXPECT_EQ(InitGBPMode(4), GBP_ERROR_PORT);
    ASSERT_EQ(InitGBPMode(6), GBP_OK);
    // A second InitGBPMode closes the first link and opens a new one.
    ASSERT_EQ(InitGBPMode(6), GBP_OK);
    Bytes buffer(4422);
    EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_OK);
}

TEST_F(LibraryTest, ResendsAfterADroppedRequest) {
    start({"--drop", "25", "--seed", "37"});  // drops the first INFO
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    Bytes buffer(4422);
    // The read still succeeds because the library resends the dropped request; the log confirms
    // that a drop took place.
    ASSERT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_OK);
    EXPECT_EQ(buffer, storedEntry());
    EXPECT_GE(Count(emulator->log(), "dropped"), 1u) << emulator->log();
}

TEST_F(LibraryTest, ResendsAfterACorruptedAnswer) {
    start({"--corrupt", "25", "--seed", "14"});  // damages the first WRITE answer
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    const Bytes data = Pattern(4422, 5);
    ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
    // A corrupted answer to a WRITE makes the host resend it: the device must not append twice.
    ASSERT_EQ(WriteNVMFile(1, 3, data.data(), 4422), GBP_OK);
    // The stored entry matches the data exactly, with no chunk written twice.
    EXPECT_EQ(storedEntry(), data);
    EXPECT_GE(Count(emulator->log(), "corrupted"), 1u) << emulator->log();
}

TEST_F(LibraryTest, SilentDeviceFailsAfterThreeResends) {
    start({"--silent-after", "1"});
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    Bytes buffer(4422, 0xAA);
    // The emulator answers only the greeting. After three resends the read gives up, and the
    // buffer keeps its 0xAA fill.
    EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_ERROR_NO_ANSWER);
    EXPECT_EQ(buffer, Bytes(4422, 0xAA));
    // The INFO request went out once and was sent again three times, with one sequence number.
    EXPECT_EQ(Count(emulator->log(), "ignored frame (command 2, sequence 2)"), 4u)
        << emulator->log();
}

TEST_F(LibraryTest, EmulatorSurvivesLineNoiseAndAnswersAfterwards) {
    start();
    // Opens the pseudo-terminal directly and writes garbage to the emulator, bypassing the
    // library.
    const int fd = ::open(emulator->port().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round) {
        Bytes noise(4096);
        for (auto& b : noise) {
            // Plenty of END and ESC bytes, so that many short and badly escaped frames form.
            const unsigned pick = random() % 16;
            b = pick == 0 ? 0xC0 : pick == 1 ? 0xDB : static_cast<std::uint8_t>(random());
        }
        // 50 rounds of 4096 bytes put 204800 bytes of noise on the line.
        ASSERT_EQ(::write(fd, noise.data(), noise.size()), 4096);
    }
    ::close(fd);
    // After all that noise the emulator must still answer a normal greeting and read.
    ASSERT_EQ(InitGBPMode(4), GBP_OK);
    Bytes buffer(4422);
    EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 4422), GBP_OK);
    EXPECT_EQ(buffer, storedEntry());
}

// The in-process device: exact bytes on the wire, and a device that misbehaves on purpose.
class LiarTest : public ::testing::Test {
protected:
    // Starts an in-process PtyDevice with the given hook and points GBP_COM5 at it, so these tests
    // open port 5.
    void serve(PtyDevice::Hook hook) {
        device.emplace(std::move(hook));
        setenv("GBP_COM5", device->port().c_str(), 1);
    }
    void TearDown() override { EndGBPMode(); }
    std::optional<PtyDevice> device;
};

// Compares the first two frames the device received, which InitGBPMode and the start of the read
// sent, against fixed SLIP-encoded bytes.
TEST_F(LiarTest, RequestsMatchTheExampleFrames) {
    serve({});
    ASSERT_EQ(InitGBPMode(5), GBP_OK);
    Bytes buffer(65535);
    ASSERT_EQ(ReadNVMFile(1, 3, buffer.data(), 0), GBP_OK);
    const auto frames = device->frames();
    // The ASSERT stops the test before indexing if fewer than two frames arrived.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(SlipEncode(frames[0]), (Bytes{0xc0, 0x00, 0x01, 0x01, 0x04, 0x00, 0x47, 0x42, 0x50,
                                            0x31, 0xd0, 0x85, 0xc0}));
    EXPECT_EQ(SlipEncode(frames[1]),
              (Bytes{0xc0, 0x00, 0x02, 0x02, 0x02, 0x00, 0x01, 0x03, 0x37, 0xd0, 0xc0}));
}

// One way for the device to lie: which request to tamper with, whether to edit the request or the
// answer, and which call is under test.
struct Lie {
    const char* name;
    std::uint8_t command;               // the request whose answer or content is changed
    std::function<void(Packet&)> edit;  // applied to that request or to its answer
    bool editRequest;
    bool write;  // the call under test is a write, else a read
};

class LieTest : public LiarTest, public ::testing::WithParamInterface<Lie> {};

TEST_P(LieTest, IsCaughtAsAMismatch) {
    const Lie lie = GetParam();
    // Every other request goes to the real device unchanged. For the chosen command, either the
    // request is edited before the device handles it, so the device stores something else, or the
    // real answer is edited on its way back.
    serve([lie](const Packet& request, emulator::Device& real,
                std::span<const std::uint8_t> frame) -> std::optional<Bytes> {
        if (request.command != lie.command) {
            return real.answer(frame);
        }
        if (lie.editRequest) {
            return real.answer(PtyDevice::Reencoded(frame, lie.edit));
        }
        return PtyDevice::Reencoded(*real.answer(frame), lie.edit);
    });
    ASSERT_EQ(InitGBPMode(5), GBP_OK);
    Bytes buffer(65535);
    if (lie.write) {
        const Bytes data = Pattern(5000, 2);
        ASSERT_EQ(ClearNVMFile(1, 3), GBP_OK);
        EXPECT_EQ(WriteNVMFile(1, 3, data.data(), 5000), GBP_ERROR_MISMATCH);
    } else {
        EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 0), GBP_ERROR_MISMATCH);
    }
}

// INFO payloads are a status byte, four length bytes, then four CRC bytes, so payload[5] is the
// first CRC byte and payload[1] the first length byte. ReadCrcDiffers flips one CRC bit.
// ReadEntryEndsEarly adds 10 to the length byte. WrittenByteChanged changes the last data byte of
// WRITE requests before they are stored. WrittenLengthDiffers makes the length reported after
// writing off by one.
INSTANTIATE_TEST_SUITE_P(
    Device, LieTest,
    ::testing::Values(
        Lie{"ReadCrcDiffers", kInfo, [](Packet& p) { p.payload[5] ^= 0x01; }, false, false},
        // The entry is said to be longer than the data the device then sends.
        Lie{"ReadEntryEndsEarly", kInfo, [](Packet& p) { p.payload[1] += 10; }, false, false},
        Lie{"WrittenByteChanged", kWrite, [](Packet& p) { p.payload.back() ^= 0x40; }, true, true},
        Lie{"WrittenLengthDiffers", kInfo, [](Packet& p) { p.payload[1] += 1; }, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Counts frames whose second byte is the command; frames shorter than two bytes are skipped.
std::size_t CountCommand(const std::vector<Bytes>& frames, std::uint8_t command) {
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(),
                      [&](const Bytes& f) { return f.size() > 1 && f[1] == command; }));
}

// A READ answer shorter than asked while the entry goes on is a bad answer, not a reason to ask
// again: a device that sent one byte at a time would hold the caller for hours.
TEST_F(LiarTest, ShortReadAnswerFailsAtOnce) {
    struct Case {
        const char* name;
        std::size_t entry;
        std::size_t answered;  // bytes each READ answer keeps
        std::string cause;
    };
    // 4095 is the default largest payload of 4096 less the answer's status byte.
    const Case cases[] = {
        {"some bytes short", 4422, 101, "READ at offset 0 brought 101 of the 4095 bytes asked for"},
        {"one byte of the largest entry", 65535, 1,
         "READ at offset 0 brought 1 of the 4095 bytes asked for"},
        {"nothing", 4422, 0, "READ at offset 0 brought 0 of the 4095 bytes asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve([keep = c.answered](const Packet& request, emulator::Device& real,
                                  std::span<const std::uint8_t> frame) -> std::optional<Bytes> {
            Bytes answer = *real.answer(frame);
            if (request.command != kRead) {
                return answer;
            }
            return PtyDevice::Reencoded(answer, [keep](Packet& p) {
                // keep + 1 keeps the status byte plus keep data bytes; std::min leaves shorter
                // answers as they are.
                p.payload.resize(std::min(p.payload.size(), keep + 1));  // status and data
            });
        });
        // Sets the entry size directly in the in-process store: 65535 is the largest an entry can
        // be.
        ASSERT_TRUE(device->store().replace(1, 3, Bytes(c.entry, 0x5A)));
        ASSERT_EQ(InitGBPMode(5), GBP_OK);
        Bytes buffer(65535);
        EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 0), GBP_ERROR_MISMATCH);
        EXPECT_EQ(std::string(GBPLastErrorText()),
                  "COM5 is " + device->port() + ": reading entry 1/3: " + c.cause);
        // Exactly one READ was sent, so the short answer was not retried.
        EXPECT_EQ(CountCommand(device->frames(), kRead), 1u);
        EndGBPMode();
        // Ending the link and destroying the device gives the next case a fresh device and port.
        device.reset();
    }
}

// Every answer comes just inside its timeout: each request succeeds, but the transfer as a
// whole runs out of its time budget long before the last chunk.
TEST_F(LiarTest, SlowDeviceRunsOutOfTheTransferBudget) {
    // The HELLO answer is edited to claim 64, so READs go 63 bytes at a time and the 1260-byte
    // entry takes 20 of them. At 900 ms each the whole read would take 18 s, and it must fail on
    // the budget before the twentieth READ.
    serve([](const Packet& request, emulator::Device& real,
             std::span<const std::uint8_t> frame) -> std::optional<Bytes> {
        Bytes answer = *real.answer(frame);
        if (request.command == kHello) {
            // M = 64: twenty READs of 63 bytes for the entry below.
            return PtyDevice::Reencoded(answer, [](Packet& p) {
                p.payload[2] = 64;
                p.payload[3] = 0;
            });
        }
        if (request.command == kRead) {
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
        }
        return answer;
    });
    ASSERT_TRUE(device->store().replace(1, 3, Bytes(20 * 63, 0x5A)));
    ASSERT_EQ(InitGBPMode(5), GBP_OK);
    Bytes buffer(65535);
    EXPECT_EQ(ReadNVMFile(1, 3, buffer.data(), 0), GBP_ERROR_NO_ANSWER);
    const std::string cause = GBPLastErrorText();
    EXPECT_NE(cause.find(": reading entry 1/3: not done within its time budget of "),
              std::string::npos)
        << cause;
    EXPECT_LT(CountCommand(device->frames(), kRead), 20u);
}

TEST_F(LiarTest, ClearMayTakeLongerThanOtherRequests) {
    // CLEAR is held 1.5 s, longer than the 900 ms the test above keeps just inside an ordinary
    // request's timeout, and it must still succeed.
    serve([](const Packet& request, emulator::Device& real,
             std::span<const std::uint8_t> frame) -> std::optional<Bytes> {
        if (request.command == kClear) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        return real.answer(frame);
    });
    ASSERT_EQ(InitGBPMode(5), GBP_OK);
    EXPECT_EQ(ClearNVMFile(1, 3), GBP_OK);
    EXPECT_TRUE(device->store().find(1, 3)->empty());
}

}  // namespace
}  // namespace gbp::testing
