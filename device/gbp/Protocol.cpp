// SPDX-License-Identifier: MIT
// Checksums, packet layout and SLIP framing of the GBP serial protocol.
#include "Protocol.h"

#include <zlib.h>

namespace gbp {

// Works bit by bit, most significant bit first: each byte is XORed into the high half of the
// register, then eight shifts follow, each XORing in 0x1021 when a set top bit falls out. An empty
// span returns the initial 0xFFFF unchanged.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    // zlib takes a uInt length; entries never pass 65,535 bytes, but stay exact for any span.
    uLong crc = crc32(0L, Z_NULL, 0);
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A span of 2.5 GiB goes to zlib as 1 GiB, 1 GiB and 0.5 GiB, each chained on the CRC so
        // far.
        const uInt step = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
        crc = crc32(crc, data, step);
        data += step;
        left -= step;
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> EncodePacket(const Packet& packet) {
    std::vector<std::uint8_t> out;
    // The layout is kind, command, sequence, 16-bit little-endian length, payload, then the CRC; a
    // 10-byte payload gives 5 + 10 + 2 = 17 bytes.
    out.reserve(kHeaderSize + packet.payload.size() + kCrcSize);
    out.push_back(packet.kind);
    out.push_back(packet.command);
    out.push_back(packet.sequence);
    AppendLe16(out, static_cast<std::uint16_t>(packet.payload.size()));
    out.insert(out.end(), packet.payload.begin(), packet.payload.end());
    // The CRC covers exactly the bytes already in out, header and payload, so it must be appended
    // last.
    AppendLe16(out, Crc16(out));
    return out;
}

std::optional<Packet> ParsePacket(std::span<const std::uint8_t> frame) {
    // This bound comes first so that reading the length at offset 3 never runs past a frame
    // shorter than 7 bytes.
    if (frame.size() < kHeaderSize + kCrcSize || frame.size() > kMaxPacket) {
        return std::nullopt;
    }
    const std::size_t length = ReadLe16(frame, 3);
    // The length field must account for the whole frame: a length of 10 needs exactly 17 bytes, so
    // trailing or missing bytes are rejected.
    if (length > kMaxPayload || frame.size() != kHeaderSize + length + kCrcSize) {
        return std::nullopt;
    }
    // The CRC sits right after the payload and must match the CRC of every byte before it.
    if (ReadLe16(frame, kHeaderSize + length) != Crc16(frame.first(kHeaderSize + length))) {
        return std::nullopt;
    }
    Packet packet;
    packet.kind = frame[0];
    packet.command = frame[1];
    packet.sequence = frame[2];
    const auto payload = frame.subspan(kHeaderSize, length);
    packet.payload.assign(payload.begin(), payload.end());
    return packet;
}

std::vector<std::uint8_t> SlipEncode(std::span<const std::uint8_t> packet) {
    std::vector<std::uint8_t> out;
    // One escape per 32 bytes plus the two ENDs is a size guess; the vector still grows if more
    // bytes need escaping.
    out.reserve(packet.size() + packet.size() / 32 + 2);
    // The leading END closes whatever the receiver had collected from line noise as a separate
    // frame.
    out.push_back(kSlipEnd);
    for (std::uint8_t byte : packet) {
        if (byte == kSlipEnd) {
            out.push_back(kSlipEsc);
            out.push_back(kSlipEscEnd);
        } else if (byte == kSlipEsc) {
            out.push_back(kSlipEsc);
            out.push_back(kSlipEscEsc);
        } else {
            out.push_back(byte);
        }
    }
    out.push_back(kSlipEnd);
    return out;
}

bool SlipDecoder::push(std::uint8_t byte) {
    // The completed frame is kept until this next call, so frame() stays valid in between.
    if (m_complete) {
        m_frame.clear();
        m_complete = false;
    }
    if (byte == kSlipEnd) {
        // Back-to-back ENDs, one closing a frame and one opening the next, yield no empty frame.
        // An END after a broken or half-escaped frame discards it and resets the state for the
        // next frame.
        const bool keep = !m_broken && !m_escape && !m_frame.empty();
        m_escape = false;
        m_broken = false;
        if (!keep) {
            m_frame.clear();
            return false;
        }
        m_complete = true;
        return true;
    }
    // A broken frame swallows every byte up to the next END.
    if (m_broken) {
        return false;
    }
    std::uint8_t value = byte;
    if (m_escape) {
        m_escape = false;
        if (byte == kSlipEscEnd) {
            value = kSlipEnd;
        } else if (byte == kSlipEscEsc) {
            value = kSlipEsc;
        } else {
            m_broken = true;
            m_frame.clear();
            return false;
        }
    } else if (byte == kSlipEsc) {
        m_escape = true;
        return false;
    }
    // Checking before the push keeps a frame at most kMaxPacket bytes; the byte after that marks
    // it broken.
    if (m_frame.size() == kMaxPacket) {
        m_broken = true;
        m_frame.clear();
        return false;
    }
    m_frame.push_back(value);
    return false;
}

}  // namespace gbp
