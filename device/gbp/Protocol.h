// SPDX-License-Identifier: MIT
// The GBP serial protocol's packets and SLIP frames, shared by the host library and the device
// emulator: layout, checksums and a byte-at-a-time frame decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/LittleEndian.h"

namespace gbp {

inline constexpr std::size_t kHeaderSize = 5;  // kind, command, sequence, payload length
inline constexpr std::size_t kCrcSize = 2;
inline constexpr std::size_t kMaxPayload = 4096;
inline constexpr std::size_t kMaxPacket = kHeaderSize + kMaxPayload + kCrcSize;
inline constexpr std::size_t kMinNegotiatedPayload = 64;
inline constexpr std::uint32_t kMaxEntryLength = 65535;
inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::uint8_t kHelloMagic[4] = {'G', 'B', 'P', '1'};

inline constexpr std::uint8_t kSlipEnd = 0xC0;
inline constexpr std::uint8_t kSlipEsc = 0xDB;
inline constexpr std::uint8_t kSlipEscEnd = 0xDC;
inline constexpr std::uint8_t kSlipEscEsc = 0xDD;

enum Kind : std::uint8_t { kRequest = 0x00, kResponse = 0x01 };

enum Command : std::uint8_t {
    kHello = 0x01,
    kInfo = 0x02,
    kRead = 0x03,
    kClear = 0x04,
    kWrite = 0x05,
    kBye = 0x06,
};

enum Status : std::uint8_t {
    kOk = 0x00,
    kUnknownCommand = 0x01,
    kBadArgument = 0x02,
    kNoEntry = 0x03,
    kWriteFailed = 0x04,
    kNotInGbpMode = 0x05,
    kTooLarge = 0x06,
};

struct Packet {
    std::uint8_t kind = kRequest;
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const Packet&) const = default;
};

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, not reflected, no final XOR.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);
// The zlib/IEEE CRC-32; 0 for no bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The unescaped packet with its CRC. The payload must not pass kMaxPayload.
std::vector<std::uint8_t> EncodePacket(const Packet& packet);
// The packet of an unescaped frame, or nothing when its size, length field or CRC is wrong.
std::optional<Packet> ParsePacket(std::span<const std::uint8_t> frame);

// END, the packet with END and ESC escaped, END.
std::vector<std::uint8_t> SlipEncode(std::span<const std::uint8_t> packet);

// Collects SLIP frames from a byte stream. Frames that are empty, overlong or badly escaped are
// dropped here; checking the packet inside is left to ParsePacket.
class SlipDecoder {
public:
    // Takes one byte; returns true when it completed a frame, which frame() then holds until
    // the next call.
    bool push(std::uint8_t byte);
    const std::vector<std::uint8_t>& frame() const { return m_frame; }

private:
    std::vector<std::uint8_t> m_frame;
    bool m_escape = false;
    bool m_broken = false;  // overlong or badly escaped: dropped at its END
    bool m_complete = false;
};

// The protocol's integers are little-endian; callers check the span's size first.
using vantrel::AppendLe16;
using vantrel::AppendLe32;
using vantrel::ReadLe16;
using vantrel::ReadLe32;

}  // namespace gbp
