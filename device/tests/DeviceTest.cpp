// SPDX-License-Identifier: MIT
// The emulator's device side: statuses, the resend cache, the store, the sample section, and
// survival of arbitrary input.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "Device.h"
#include "SampleLogos.h"
#include "Store.h"
#include "tests/support/TempFolder.h"

namespace gbp::emulator {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vantrel::testing::TempFolder;

// Lays v out as four bytes exactly as AppendLe32 does, for offsets and lengths in request
// payloads.
Bytes Le32(std::uint32_t v) {
    Bytes out;
    AppendLe32(out, v);
    return out;
}

// Joins the parts in order, for example entry id, then offset, then count or data, into one
// payload.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Members are initialised in declaration order, and that order is needed here: the store takes
// folder's path and the device holds the store, so reordering them would build the store or device
// on objects not yet constructed.
class DeviceTest : public ::testing::Test {
protected:
    // Sends one request; the answer's payload (status first), or nothing when not answered.
    std::optional<Bytes> send(std::uint8_t command, Bytes payload) {
        // Each request gets a new sequence number. The device answers a repeated frame from its
        // cache (see ResentWriteIsAnsweredAgainButAppendedOnce), so a reused number would return
        // the old answer.
        const Bytes frame = EncodePacket({kRequest, command, ++m_sequence, std::move(payload)});
        const auto answer = device.answer(frame);
        if (!answer) {
            return std::nullopt;
        }
        const auto packet = ParsePacket(*answer);
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE(packet);
        EXPECT_EQ(packet->kind, kResponse);
        EXPECT_EQ(packet->command, command);
        EXPECT_EQ(packet->sequence, m_sequence);
        return packet->payload;
    }
    std::uint8_t status(std::uint8_t command, Bytes payload) {
        const auto answer = send(command, std::move(payload));
        // A missing answer or an empty payload gives 0xFF, so it fails any check against a real
        // status.
        return answer && !answer->empty() ? (*answer)[0] : 0xFF;
    }
    // An ASSERT inside a helper returns only from the helper, so a failed greeting still lets the
    // calling test run on.
    void hello() { ASSERT_EQ(status(kHello, {'G', 'B', 'P', '1'}), kOk); }

    TempFolder folder;
    Store store{folder.path()};
    DeviceOptions options{};
    Device device{store, options};
    std::uint8_t m_sequence = 0;
};

TEST_F(DeviceTest, HelloAnswersVersionAndLargestPayload) {
    // The answer is status, version 1, then the largest payload as two bytes, low byte first:
    // 0x00, 0x10 is 4096, as 64, 0 below is 64.
    EXPECT_EQ(send(kHello, {'G', 'B', 'P', '1'}), (Bytes{kOk, 1, 0x00, 0x10}));
    EXPECT_EQ(status(kHello, {'G', 'B', 'P', '2'}), kBadArgument);
    // A greeting with the wrong magic leaves the device outside GBP mode.
    EXPECT_FALSE(device.inGbpMode());
}

// One row per request case. greet says whether to send a good hello first, and name becomes the
// generated test name.
struct StatusCase {
    const char* name;
    bool greet;
    std::uint8_t command;
    Bytes payload;
    std::uint8_t expected;
};

class DeviceStatusTest : public DeviceTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DeviceStatusTest, Answers) {
    if (GetParam().greet) {
        hello();
    }
    EXPECT_EQ(status(GetParam().command, GetParam().payload), GetParam().expected);
}

// Payloads are a two-byte entry id, where 1/3 exists and 2/9 does not, then a four-byte offset,
// then a two-byte count or the data. Counts 0 and 4096 are refused under the default largest
// payload, because the answer also needs its status byte. A read past the end is still OK. A write
// must land exactly at the entry's end, which is 4422, and must carry data.
INSTANTIATE_TEST_SUITE_P(
    Requests, DeviceStatusTest,
    ::testing::Values(
        StatusCase{"InfoBeforeHello", false, kInfo, {1, 3}, kNotInGbpMode},
        StatusCase{"UnknownCommand", true, 0x07, {}, kUnknownCommand},
        StatusCase{"UnknownCommandZero", false, 0x00, {}, kUnknownCommand},
        StatusCase{"InfoShortPayload", true, kInfo, {1}, kBadArgument},
        StatusCase{"InfoNoEntry", true, kInfo, {2, 9}, kNoEntry},
        StatusCase{"ReadCountZero", true, kRead, Cat({{1, 3}, Le32(0), {0, 0}}), kBadArgument},
        StatusCase{"ReadCountM", true, kRead, Cat({{1, 3}, Le32(0), {0x00, 0x10}}), kBadArgument},
        StatusCase{"ReadNoEntry", true, kRead, Cat({{2, 9}, Le32(0), {1, 0}}), kNoEntry},
        StatusCase{"ReadPastEnd", true, kRead, Cat({{1, 3}, Le32(0xFFFFFFFF), {1, 0}}), kOk},
        StatusCase{"WriteNoData", true, kWrite, Cat({{1, 3}, Le32(4422)}), kBadArgument},
        StatusCase{"WriteWrongOffset", true, kWrite, Cat({{1, 3}, Le32(0), {7}}), kBadArgument},
        StatusCase{"ClearNoEntry", true, kClear, {2, 9}, kNoEntry},
        StatusCase{"ByeWithPayload", true, kBye, {1}, kBadArgument}),
    [](const auto& param) { return std::string(param.param.name); });

// The first option is the largest payload, which Hello reports as 64, 0. A READ of 63 fills the
// answer with the status byte plus 63 data bytes, and 64 does not fit. A WRITE spends 6 bytes on
// id and offset, so 58 data bytes fill 64 and 59 overflow.
TEST_F(DeviceTest, SmallerLargestPayloadBoundsReadAndWrite) {
    Device small(store, {64, false, false, false});
    const auto ask = [&](std::uint8_t command, Bytes payload) {
        return (*ParsePacket(*small.answer(
                    EncodePacket({kRequest, command, ++m_sequence, std::move(payload)}))))
            .payload;
    };
    EXPECT_EQ(ask(kHello, {'G', 'B', 'P', '1'}), (Bytes{kOk, 1, 64, 0}));
    EXPECT_EQ(ask(kRead, Cat({{1, 3}, Le32(0), {63, 0}})).size(), 64u);
    EXPECT_EQ(ask(kRead, Cat({{1, 3}, Le32(0), {64, 0}})), Bytes{kBadArgument});
    // Clearing first puts the entry's end at offset 0, so the writes below are appends.
    EXPECT_EQ(ask(kClear, {1, 3}), Bytes{kOk});
    EXPECT_EQ(ask(kWrite, Cat({{1, 3}, Le32(0), Bytes(59)})), Bytes{kBadArgument});
    EXPECT_EQ(ask(kWrite, Cat({{1, 3}, Le32(0), Bytes(58)})), Bytes{kOk});
}

TEST_F(DeviceTest, ByeLeavesGbpMode) {
    hello();
    EXPECT_EQ(status(kBye, {}), kOk);
    // After BYE the device again answers requests as it does before any greeting.
    EXPECT_EQ(status(kInfo, {1, 3}), kNotInGbpMode);
}

TEST_F(DeviceTest, ReadsInChunksUpToTheEntryEnd) {
    hello();
    const Bytes sample = SampleLogoSection();
    // INFO answers with status, the entry length and the CRC32 of its bytes. Entry 1/3 starts out
    // as the 4422-byte sample section.
    EXPECT_EQ(send(kInfo, {1, 3}), Cat({{kOk}, Le32(4422), Le32(Crc32(sample))}));
    // The read asks for 0x0FFF, which is 4095 bytes, but only 22 remain after offset 4400, and the
    // answer holds just those 22.
    const auto tail = send(kRead, Cat({{1, 3}, Le32(4400), {0xFF, 0x0F}}));
    ASSERT_TRUE(tail);
    EXPECT_EQ(Bytes(tail->begin() + 1, tail->end()), Bytes(sample.begin() + 4400, sample.end()));
    // A read starting exactly at the end answers with the status byte alone.
    EXPECT_EQ(send(kRead, Cat({{1, 3}, Le32(4422), {1, 0}})), Bytes{kOk});
}

// The same frame with sequence 40 is sent twice. The second answer is the cached first one, and
// the data is stored only once.
TEST_F(DeviceTest, ResentWriteIsAnsweredAgainButAppendedOnce) {
    hello();
    ASSERT_EQ(status(kClear, {1, 3}), kOk);
    const Bytes frame = EncodePacket({kRequest, kWrite, 40, Cat({{1, 3}, Le32(0), {9, 8, 7}})});
    const auto first = device.answer(frame);
    const auto again = device.answer(frame);
    ASSERT_TRUE(first);
    EXPECT_EQ(again, first);
    EXPECT_EQ(*store.find(1, 3), (Bytes{9, 8, 7}));
    // The same bytes under a new sequence number are a new request.
    const Bytes next = EncodePacket({kRequest, kWrite, 41, Cat({{1, 3}, Le32(0), {9, 8, 7}})});
    // By now the entry holds 3 bytes, so offset 0 is no longer its end and the write is refused.
    EXPECT_EQ((*ParsePacket(*device.answer(next))).payload, Bytes{kBadArgument});
}

TEST_F(DeviceTest, WriteBeyond65535IsTooLarge) {
    hello();
    ASSERT_EQ(status(kClear, {1, 3}), kOk);
    std::uint32_t length = 0;
    // Each request is 6 header bytes plus 4090 data bytes, which is 4096. Sixteen writes reach
    // 65440. The next one would reach 69530, which is over 65535, so it gets kTooLarge and the
    // stored length stays at 65440.
    while (length + 4090 <= 65535) {
        ASSERT_EQ(status(kWrite, Cat({{1, 3}, Le32(length), Bytes(4090, 0x5A)})), kOk);
        length += 4090;
    }
    EXPECT_EQ(status(kWrite, Cat({{1, 3}, Le32(length), Bytes(4090, 0x5A)})), kTooLarge);
    EXPECT_EQ(store.find(1, 3)->size(), length);
}

TEST_F(DeviceTest, FaultOptionsRefuse) {
    // All three fault flags are on, so even HELLO is refused. The second device keeps hello
    // working but fails both clear and write.
    Device refusing(store, {kMaxPayload, true, true, true});
    const auto ask = [&](std::uint8_t command, Bytes payload) {
        return (*ParsePacket(*refusing.answer(
                    EncodePacket({kRequest, command, ++m_sequence, std::move(payload)}))))
            .payload;
    };
    EXPECT_EQ(ask(kHello, {'G', 'B', 'P', '1'}), Bytes{kBadArgument});
    Device failing(store, {kMaxPayload, false, true, true});
    const auto askFailing = [&](std::uint8_t command, Bytes payload) {
        return (*ParsePacket(*failing.answer(
                    EncodePacket({kRequest, command, ++m_sequence, std::move(payload)}))))
            .payload[0];
    };
    EXPECT_EQ(askFailing(kHello, {'G', 'B', 'P', '1'}), kOk);
    EXPECT_EQ(askFailing(kClear, {1, 3}), kWriteFailed);
    // Offset 4422 is the entry's end, so this write would otherwise be accepted.
    EXPECT_EQ(askFailing(kWrite, Cat({{1, 3}, Le32(4422), {1}})), kWriteFailed);
    // The refused clear and write left the 4422-byte sample entry untouched on disk.
    EXPECT_EQ(store.find(1, 3)->size(), 4422u);
}

TEST_F(DeviceTest, StoreSurvivesARestartAndKeepsAnEmptyEntryEmpty) {
    hello();
    ASSERT_EQ(status(kClear, {1, 3}), kOk);
    ASSERT_EQ(status(kWrite, Cat({{1, 3}, Le32(0), {4, 5, 6}})), kOk);
    // A fresh Store on the same folder reloads from disk. A cleared entry is kept as present but
    // empty, not dropped.
    EXPECT_EQ(*Store(folder.path()).find(1, 3), (Bytes{4, 5, 6}));
    ASSERT_EQ(status(kClear, {1, 3}), kOk);
    EXPECT_TRUE(Store(folder.path()).find(1, 3)->empty());
}

// Only "XX-YY.bin" names load as entries: 0A-0B.bin becomes entry 0x0A/0x0B. The .new file and
// notes.txt are skipped, and entry 1/3, having no file, still gets the sample section.
TEST_F(DeviceTest, StoreIgnoresForeignFiles) {
    std::ofstream(folder.path() / "notes.txt") << "hello";
    std::ofstream(folder.path() / "0A-0B.bin") << "ab";
    std::ofstream(folder.path() / "0A-0B.bin.new") << "half-written";
    const Store reloaded(folder.path());
    EXPECT_EQ(*reloaded.find(0x0A, 0x0B), (Bytes{'a', 'b'}));
    EXPECT_EQ(reloaded.find(1, 3)->size(), 4422u);
}

// An entry file the store cannot load must stop it: serving without it would put the sample
// section or the host's next write in its place.
TEST(StoreRefusal, EntryFileThatCannotBeLoadedStopsTheStoreAndStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file)> make;
        const char* message;
    };
    const Case cases[] = {
        {"one byte too many",
         [](const auto& file) { std::ofstream(file, std::ios::binary) << std::string(65536, 'x'); },
         "holds 65536 bytes"},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); },
         "not a regular file"},
        {"a dangling symlink",
         [](const auto& file) { std::filesystem::create_symlink(file.string() + ".gone", file); },
         "not a regular file"},
    };
    // Each case gets its own folder so that one bad file cannot affect the next case.
    for (const Case& c : cases) {
        vantrel::testing::TempFolder folder;
        const auto file = folder.path() / "01-03.bin";
        c.make(file);
        // symlink_status looks at the link itself, so a dangling link is recorded as a symlink
        // rather than as missing.
        const auto before = std::filesystem::symlink_status(file).type();
        // file_size would throw on a folder or a dangling link, so the size is taken only for a
        // regular file.
        const auto size =
            std::filesystem::is_regular_file(file) ? std::filesystem::file_size(file) : 0;
        try {
            // The constructor must throw a runtime_error; reaching the next line means the store
            // loaded anyway.
            Store store(folder.path());
            ADD_FAILURE() << c.name << ": the store started";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
        // Whatever the store rejected must still be there, of the same kind and, for a regular
        // file, the same size.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before) << c.name;
        if (size > 0) {
            EXPECT_EQ(std::filesystem::file_size(file), size) << c.name;
        }
    }
}

// The section is two 2211-byte blocks. Each starts with the bytes 96, 92, 0, followed by 2208
// bytes of four two-bit values per byte, and all four values must appear in each block.
TEST(SampleLogos, TwoFullLogosInAllFourGreys) {
    const Bytes section = SampleLogoSection();
    ASSERT_EQ(section.size(), 4422u);
    for (std::size_t block : {0u, 2211u}) {
        EXPECT_EQ(section[block], 96);
        EXPECT_EQ(section[block + 1], 92);
        EXPECT_EQ(section[block + 2], 0);
        std::set<int> greys;
        for (std::size_t i = block + 3; i < block + 2211; ++i) {
            for (int shift = 0; shift < 8; shift += 2) {
                greys.insert((section[i] >> shift) & 3);
            }
        }
        EXPECT_EQ(greys.size(), 4u) << "block at " << block;
    }
}

// Random frames, with and without a right CRC, must never crash the device or make it answer
// anything but a well-formed response.
TEST_F(DeviceTest, SurvivesRandomFrames) {
    // The fixed seed makes every run send the same 20000 frames, so a failure can be replayed.
    std::mt19937 random(1234);
    for (int i = 0; i < 20000; ++i) {
        // Payloads run to 23 bytes. One byte in eight is 0xFF and the rest are 0 to 7, so ids,
        // counts and offsets often hit small and extreme values. Kinds run 0 to 2 and commands 0
        // to 8.
        Bytes payload(random() % 24);
        for (auto& b : payload) {
            b = static_cast<std::uint8_t>(random() % 8 == 0 ? 0xFF : random() % 8);
        }
        Bytes frame = EncodePacket({static_cast<std::uint8_t>(random() % 3),
                                    static_cast<std::uint8_t>(random() % 9),
                                    static_cast<std::uint8_t>(random()), payload});
        if (random() % 4 == 0) {
            // One frame in four gets a bit flipped, and one in eight is cut short, possibly to
            // nothing.
            frame[random() % frame.size()] ^= 0x10;
        }
        if (random() % 8 == 0) {
            frame.resize(random() % frame.size());
        }
        if (const auto answer = device.answer(frame)) {
            ASSERT_TRUE(ParsePacket(*answer));
        }
    }
    // However the random writes went, entry 1/3 never grows past 65535 bytes.
    EXPECT_LE(store.find(1, 3)->size(), 65535u);
}

}  // namespace
}  // namespace gbp::emulator
