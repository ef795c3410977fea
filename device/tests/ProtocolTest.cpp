// SPDX-License-Identifier: MIT
// The GBP packet layout, checksums and SLIP framing, pinned to the protocol's own examples.
#include <gtest/gtest.h>

#include <string_view>

#include "Protocol.h"

namespace gbp {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Frame(const Packet& packet) {
    return SlipEncode(EncodePacket(packet));
}

// Feeds the bytes to a decoder and collects the frames it completes.
std::vector<Bytes> Decode(const Bytes& bytes) {
    // The decoder's push returns true only when a frame completes. Frames it drops as bad never
    // return true, so the result holds only the good frames, in order.
    SlipDecoder decoder;
    std::vector<Bytes> frames;
    for (std::uint8_t b : bytes) {
        if (decoder.push(b)) {
            frames.push_back(decoder.frame());
        }
    }
    return frames;
}

// "123456789" is the usual check input for CRC algorithms. The empty input pins Crc32's starting
// and final values, which must cancel to give 0.
TEST(Crc, CheckValues) {
    const std::string_view digits = "123456789";
    const Bytes bytes(digits.begin(), digits.end());
    EXPECT_EQ(Crc16(bytes), 0x29B1);
    EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

// Read from the bytes: 0xC0, type (00 request, 01 response), command, sequence, a two-byte
// little-endian length (4 is 04 00), the payload, two CRC bytes, then 0xC0.
TEST(Packet, ExampleFramesByteForByte) {
    EXPECT_EQ(
        Frame({kRequest, kHello, 1, {'G', 'B', 'P', '1'}}),
        (Bytes{0xc0, 0x00, 0x01, 0x01, 0x04, 0x00, 0x47, 0x42, 0x50, 0x31, 0xd0, 0x85, 0xc0}));
    EXPECT_EQ(
        Frame({kResponse, kHello, 1, {0x00, 0x01, 0x00, 0x04}}),
        (Bytes{0xc0, 0x01, 0x01, 0x01, 0x04, 0x00, 0x00, 0x01, 0x00, 0x04, 0xf6, 0x7d, 0xc0}));
    EXPECT_EQ(Frame({kRequest, kInfo, 2, {0x01, 0x03}}),
              (Bytes{0xc0, 0x00, 0x02, 0x02, 0x02, 0x00, 0x01, 0x03, 0x37, 0xd0, 0xc0}));
}

// Only 0xC0 and 0xDB are escaped, as DB DC and DB DD. A lone 0xDC or 0xDD is sent as it is. So C0
// 01 DB DC DD C0 becomes DB DC, 01, DB DD, DC, DD, DB DC between the two ends.
TEST(Slip, EscapesEndAndEscAndRoundTrips) {
    const Bytes packet{0xC0, 0x01, 0xDB, 0xDC, 0xDD, 0xC0};
    const Bytes framed = SlipEncode(packet);
    EXPECT_EQ(framed, (Bytes{0xC0, 0xDB, 0xDC, 0x01, 0xDB, 0xDD, 0xDC, 0xDD, 0xDB, 0xDC, 0xC0}));
    EXPECT_EQ(Decode(framed), std::vector<Bytes>{packet});
}

TEST(Slip, LongestFrameIsKeptOneMoreIsDropped) {
    // Bytes of 0x11 need no escaping, so the frame's size follows the payload's length alone.
    Bytes longest(kMaxPacket, 0x11);
    EXPECT_EQ(Decode(SlipEncode(longest)).size(), 1u);
    longest.push_back(0x11);
    // The decoder must recover: the next good frame after an overlong one still comes through.
    Bytes stream = SlipEncode(longest);
    const Bytes good = SlipEncode(Bytes{1, 2, 3});
    stream.insert(stream.end(), good.begin(), good.end());
    EXPECT_EQ(Decode(stream), std::vector<Bytes>{(Bytes{1, 2, 3})});
}

struct BadStream {
    const char* name;
    Bytes bytes;
};

class SlipDropTest : public ::testing::TestWithParam<BadStream> {};

// The bad stream's closing 0xC0 meets the good frame's opening 0xC0. The empty frame between them
// must be dropped too, leaving only the frame holding 07.
TEST_P(SlipDropTest, DropsTheBadFrameAndKeepsTheNextOne) {
    Bytes stream = GetParam().bytes;
    stream.insert(stream.end(), {0xC0, 0x07, 0xC0});
    EXPECT_EQ(Decode(stream), std::vector<Bytes>{Bytes{0x07}});
}

INSTANTIATE_TEST_SUITE_P(Frames, SlipDropTest,
                         ::testing::Values(BadStream{"Empty", {0xC0, 0xC0}},
                                           BadStream{"DanglingEsc", {0xC0, 0x01, 0xDB, 0xC0}},
                                           BadStream{"EscFollowedByOther",
                                                     {0xC0, 0x01, 0xDB, 0x01, 0x02, 0xC0}}),
                         [](const auto& param) { return std::string(param.param.name); });

struct BadPacket {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class ParseRejectTest : public ::testing::TestWithParam<BadPacket> {};

TEST_P(ParseRejectTest, Rejects) {
    // The packet's layout is type, command, sequence, then length low and high bytes at indexes 3
    // and 4, then the payload from index 5. So p[7] is the third payload byte. The length is 8:
    // setting 9 or 7 misstates it, and p[4] = 0xFF claims thousands of bytes.
    Bytes packet = EncodePacket({kRequest, kRead, 9, {1, 3, 0, 0, 0, 0, 16, 0}});
    // The undamaged packet must parse, so that the later rejection is caused by the damage alone.
    ASSERT_TRUE(ParsePacket(packet));
    GetParam().damage(packet);
    EXPECT_FALSE(ParsePacket(packet));
}

INSTANTIATE_TEST_SUITE_P(
    Packets, ParseRejectTest,
    ::testing::Values(BadPacket{"FlippedPayloadBit", [](Bytes& p) { p[7] ^= 0x04; }},
                      BadPacket{"FlippedCrcBit", [](Bytes& p) { p.back() ^= 0x80; }},
                      BadPacket{"LengthFieldTooLong", [](Bytes& p) { p[3] = 9; }},
                      BadPacket{"LengthFieldTooShort", [](Bytes& p) { p[3] = 7; }},
                      BadPacket{"LengthFieldHuge", [](Bytes& p) { p[4] = 0xFF; }},
                      BadPacket{"TruncatedHeader", [](Bytes& p) { p.resize(4); }},
                      BadPacket{"Empty", [](Bytes& p) { p.clear(); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Packet, LargestPayloadRoundTrips) {
    // Sequence 255 is the largest value of its one byte. The i * 7 pattern, taken modulo 256,
    // makes a shifted or dropped byte show.
    Packet packet{kResponse, kRead, 255, Bytes(kMaxPayload)};
    for (std::size_t i = 0; i < packet.payload.size(); ++i) {
        packet.payload[i] = static_cast<std::uint8_t>(i * 7);
    }
    EXPECT_EQ(ParsePacket(EncodePacket(packet)), packet);
}

}  // namespace
}  // namespace gbp
