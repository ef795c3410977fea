// SPDX-License-Identifier: MIT
// Fuzzes the host side of the device link: the library's five functions run over a scripted
// line whose "device" answers from the fuzz input, as well-formed packets the fuzzer fills in
// or as raw bytes. Whatever comes back, a call ends with one of the library's codes, stores
// nothing past its buffer, and a refused capacity leaves the buffer untouched.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "Protocol.h"
#include "ScriptedSerialLine.h"
#include "gbp/gbp.h"

using vantrel::fuzz::Check;
using vantrel::fuzz::InputReader;
using vantrel::fuzz::LastRequest;

namespace {

// One turn of the scripted device. Record layout: a header byte h, then
//   h = 0:          silence until the host's deadline;
//   h & 0x80:       an answer packet: status, payload length (16 bits, below 4,200), payload;
//                   its command is the request's unless h & 0x40 (then one byte follows), its
//                   sequence the request's plus a byte that follows when h & 0x20; h & 0x10
//                   marks it a request; h & 0x08 flips one bit (a byte tells where) after the
//                   CRC is made;
//   otherwise:      h & 0x7F raw bytes, straight onto the line.
void Answer(InputReader& input, const std::optional<LastRequest>& last,
            std::vector<std::uint8_t>& out) {
    const std::uint8_t h = input.byte();
    if (h == 0) {
        return;
    }
    if ((h & 0x80) == 0) {
        const auto raw = input.bytes(h & 0x7F);
        out.insert(out.end(), raw.begin(), raw.end());
        return;
    }
    gbp::Packet packet;
    packet.kind = (h & 0x10) ? gbp::kRequest : gbp::kResponse;
    packet.payload.push_back(input.byte());  // status
    const std::size_t length = input.le16() % 4200;
    const auto payload = input.bytes(length);
    packet.payload.insert(packet.payload.end(), payload.begin(), payload.end());
    packet.payload.resize(std::min(packet.payload.size(), gbp::kMaxPayload));
    packet.command = (h & 0x40) ? input.byte() : last ? last->command : 0;
    packet.sequence =
        static_cast<std::uint8_t>((last ? last->sequence : 0) + ((h & 0x20) ? input.byte() : 0));
    std::vector<std::uint8_t> encoded = gbp::EncodePacket(packet);
    if (h & 0x08) {
        const std::uint8_t where = input.byte();
        encoded[where % encoded.size()] ^= static_cast<std::uint8_t>(1u << (where % 8));
    }
    const std::vector<std::uint8_t> frame = gbp::SlipEncode(encoded);
    out.insert(out.end(), frame.begin(), frame.end());
}

void CheckResult(std::int32_t result) {
    Check(result >= GBP_OK && result <= GBP_ERROR_CAPACITY, "a result outside the library's codes");
    // Every failure says why, and a success leaves no stale cause behind.
    Check((result == GBP_OK) == (GBPLastErrorText()[0] == '\0'),
          "the cause text does not match the result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(std::span<const std::uint8_t>(data, size));
    // The first three bytes choose the calls: flags, the read's capacity, the write's length.
    const std::uint8_t flags = input.byte();
    const std::uint8_t capacityCode = input.byte();
    const std::uint16_t writeLength = input.le16() % 5000;
    vantrel::fuzz::SetLineScript(
        [&input](const std::optional<LastRequest>& last, std::vector<std::uint8_t>& out) {
            Answer(input, last, out);
        },
        (flags & 0x01) != 0);

    const std::int32_t init = InitGBPMode(4);
    CheckResult(init);
    if (init == GBP_OK && (flags & 0x02)) {
        // Capacity 0 stands for 65,535; the buffer is exactly as large as the library is told.
        const std::uint32_t capacity = capacityCode == 0    ? 0
                                       : capacityCode < 128 ? capacityCode
                                                            : 4096u + capacityCode;
        const bool noBuffer = (flags & 0x08) != 0;
        std::vector<std::uint8_t> buffer(capacity == 0 ? 65535 : capacity, 0xA5);
        const std::int32_t read =
            ReadNVMFile(1, 3, noBuffer ? nullptr : buffer.data(), noBuffer ? 0 : capacity);
        CheckResult(read);
        if (read == GBP_ERROR_CAPACITY) {
            Check(
                std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xA5; }),
                "an entry refused for its size was partly stored");
        }
    }
    if (init == GBP_OK && (flags & 0x04)) {
        CheckResult(ClearNVMFile(1, 3));
        std::vector<std::uint8_t> bytes(writeLength);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 0xC0);  // with END and ESC among them
        }
        CheckResult(WriteNVMFile(1, 3, bytes.data(), writeLength));
    }
    Check(EndGBPMode() == GBP_OK, "EndGBPMode failed");
    Check(ReadNVMFile(1, 3, nullptr, 0) == GBP_ERROR_PORT, "a call after EndGBPMode found a link");
    return 0;
}
