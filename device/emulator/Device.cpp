// SPDX-License-Identifier: MIT
// Executes GBP requests against the store, answering each exactly once per distinct request.
#include "Device.h"

#include <algorithm>

namespace gbp::emulator {
namespace {

// A payload of the status byte alone, used for every refusal and for a bare OK.
std::vector<std::uint8_t> StatusOnly(Status status) {
    return {status};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Device::answer(std::span<const std::uint8_t> frame) {
    const std::optional<Packet> request = ParsePacket(frame);
    if (!request || request->kind != kRequest) {
        return std::nullopt;
    }
    // A resend of the request last answered gets the same answer and is not executed again;
    // HELLO is exempt because it resets the session whenever it comes.
    if (request->command != kHello && !m_lastRequest.empty() &&
        std::ranges::equal(frame, m_lastRequest)) {
        return m_lastResponse;
    }
    Packet response{kResponse, request->command, request->sequence, execute(*request)};
    // Both are stored after execute, so the cache cleared inside hello() is refilled at once with
    // the HELLO frame itself.
    m_lastRequest.assign(frame.begin(), frame.end());
    m_lastResponse = EncodePacket(response);
    return m_lastResponse;
}

std::vector<std::uint8_t> Device::execute(const Packet& request) {
    if (request.command < kHello || request.command > kBye) {
        return StatusOnly(kUnknownCommand);
    }
    if (request.command == kHello) {
        return hello(request);
    }
    // Every command but HELLO needs a session opened by an accepted HELLO; BYE or any later HELLO
    // ends it.
    if (!m_gbpMode) {
        return StatusOnly(kNotInGbpMode);
    }
    switch (request.command) {
        case kInfo:
            return info(request);
        case kRead:
            return read(request);
        case kClear:
            return clear(request);
        case kWrite:
            return write(request);
        // Any code between kHello and kBye other than the four above also lands here and is
        // handled as BYE.
        default:  // kBye
            if (!request.payload.empty()) {
                return StatusOnly(kBadArgument);
            }
            m_gbpMode = false;
            return StatusOnly(kOk);
    }
}

std::vector<std::uint8_t> Device::hello(const Packet& request) {
    // The session and cache are reset before the checks, so even a refused HELLO ends an open
    // session.
    m_gbpMode = false;
    m_lastRequest.clear();
    m_lastResponse.clear();
    if (m_options.refuseHello ||
        !std::ranges::equal(request.payload, std::span<const std::uint8_t>(kHelloMagic))) {
        return StatusOnly(kBadArgument);
    }
    m_gbpMode = true;
    std::vector<std::uint8_t> out{kOk, kProtocolVersion};
    // The reply is OK, the version, then M little-endian: 4,096 goes out as 00 10.
    AppendLe16(out, static_cast<std::uint16_t>(m_options.maxPayload));
    return out;
}

std::vector<std::uint8_t> Device::info(const Packet& request) {
    if (request.payload.size() != 2) {
        return StatusOnly(kBadArgument);
    }
    const std::vector<std::uint8_t>* entry = m_store.find(request.payload[0], request.payload[1]);
    if (entry == nullptr) {
        return StatusOnly(kNoEntry);
    }
    // Nine bytes: OK, the entry's length, then the CRC-32 of its contents, both little-endian
    // 32-bit.
    std::vector<std::uint8_t> out{kOk};
    AppendLe32(out, static_cast<std::uint32_t>(entry->size()));
    AppendLe32(out, Crc32(*entry));
    return out;
}

std::vector<std::uint8_t> Device::read(const Packet& request) {
    const std::span<const std::uint8_t> in = request.payload;
    if (in.size() != 8) {
        return StatusOnly(kBadArgument);
    }
    const std::uint32_t offset = ReadLe32(in, 2);
    const std::size_t count = ReadLe16(in, 6);
    // The answer is the status byte plus the data, so count is capped at M − 1 to keep it within
    // M: with M = 64, at most 63.
    if (count < 1 || count > m_options.maxPayload - 1) {
        return StatusOnly(kBadArgument);
    }
    const std::vector<std::uint8_t>* entry = m_store.find(in[0], in[1]);
    if (entry == nullptr) {
        return StatusOnly(kNoEntry);
    }
    std::vector<std::uint8_t> out{kOk};
    // A short read at the end: 100 stored bytes, offset 90, count 50 gives 10; an offset at or
    // past the end gives OK with no data.
    if (offset < entry->size()) {
        const std::size_t take = std::min(count, entry->size() - offset);
        const auto bytes = std::span(*entry).subspan(offset, take);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<std::uint8_t> Device::clear(const Packet& request) {
    if (request.payload.size() != 2) {
        return StatusOnly(kBadArgument);
    }
    if (m_store.find(request.payload[0], request.payload[1]) == nullptr) {
        return StatusOnly(kNoEntry);
    }
    // Clearing stores an empty vector, so the entry still exists with length 0 and a later WRITE
    // at offset 0 can refill it.
    if (m_options.failClear || !m_store.replace(request.payload[0], request.payload[1], {})) {
        return StatusOnly(kWriteFailed);
    }
    return StatusOnly(kOk);
}

std::vector<std::uint8_t> Device::write(const Packet& request) {
    const std::span<const std::uint8_t> in = request.payload;
    // Section, entry, offset, then 1 to M − 6 data bytes.
    if (in.size() < 7 || in.size() > m_options.maxPayload) {
        return StatusOnly(kBadArgument);
    }
    const std::vector<std::uint8_t>* entry = m_store.find(in[0], in[1]);
    if (entry == nullptr) {
        return StatusOnly(kNoEntry);
    }
    if (m_options.failWrite) {
        return StatusOnly(kWriteFailed);
    }
    // WRITE only appends: the offset must equal the current length. After 50 bytes at offset 100
    // the entry holds 150, and another write at offset 100 is refused.
    if (ReadLe32(in, 2) != entry->size()) {
        return StatusOnly(kBadArgument);
    }
    const std::span<const std::uint8_t> data = in.subspan(6);
    if (entry->size() + data.size() > kMaxEntryLength) {
        return StatusOnly(kTooLarge);
    }
    // find gives read-only access, so the entry is grown in a copy and changed only through
    // replace.
    std::vector<std::uint8_t> grown = *entry;
    grown.insert(grown.end(), data.begin(), data.end());
    if (!m_store.replace(in[0], in[1], std::move(grown))) {
        return StatusOnly(kWriteFailed);
    }
    return StatusOnly(kOk);
}

}  // namespace gbp::emulator
