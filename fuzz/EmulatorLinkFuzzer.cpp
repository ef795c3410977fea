// SPDX-License-Identifier: MIT
// Fuzzes the emulator's side of the device link: bytes from the line go through its SLIP
// decoder into the emulated Device, as raw bytes or as well-formed requests the fuzzer fills in.
// Every answer must be a well-formed response to its request, a resend must not run twice, and
// no entry may pass 65,535 bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Device.h"
#include "FuzzSupport.h"
#include "Protocol.h"
#include "SampleLogos.h"
#include "Store.h"

using namespace gbp;
using vantrel::fuzz::Check;
using vantrel::fuzz::InputReader;

namespace {

std::size_t EntrySize(const emulator::Store& store) {
    const std::vector<std::uint8_t>* entry = store.find(1, 3);
    return entry == nullptr ? 0 : entry->size();
}

void CheckAnswer(std::span<const std::uint8_t> frame, const std::vector<std::uint8_t>& answer) {
    const std::optional<Packet> request = ParsePacket(frame);
    const std::optional<Packet> response = ParsePacket(answer);
    Check(request.has_value(), "a frame that is no packet was answered");
    Check(response.has_value(), "an answer that is no packet");
    Check(response->kind == kResponse && response->command == request->command &&
              response->sequence == request->sequence,
          "an answer that does not belong to its request");
    Check(!response->payload.empty() && response->payload[0] <= kTooLarge,
          "an answer without a known status");
    if (request->command == kRead && response->payload[0] == kOk) {
        Check(request->payload.size() == 8 &&
                  response->payload.size() - 1 <= ReadLe16(request->payload, 6),
              "a read answered with more bytes than asked");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vantrel::fuzz::ScratchFolder folder;
    static emulator::Store store(folder.path());
    static const std::vector<std::uint8_t> sample = emulator::SampleLogoSection();
    store.replace(1, 3, sample);

    InputReader input(std::span<const std::uint8_t>(data, size));
    // The first byte sets the device up: its largest payload and the refusals it plays.
    const std::uint8_t setup = input.byte();
    emulator::DeviceOptions options;
    options.maxPayload = kMinNegotiatedPayload + (setup & 0x0F) * 268u;  // 64 to 4,084
    options.failWrite = (setup & 0x10) != 0;
    options.failClear = (setup & 0x20) != 0;
    emulator::Device device(store, options);

    SlipDecoder decoder;
    std::vector<std::uint8_t> previous;  // the frame answered last, unescaped
    // Records: h & 0x80 a request packet (command, sequence, 16-bit payload length below
    // 4,200, payload) SLIP-encoded with a correct CRC; h & 0x40 the previous request once more;
    // otherwise h & 0x3F raw bytes for the decoder.
    while (!input.empty()) {
        const std::uint8_t h = input.byte();
        std::vector<std::uint8_t> bytes;
        if (h & 0x80) {
            Packet packet;
            packet.command = input.byte();
            packet.sequence = input.byte();
            const auto payload = input.bytes(input.le16() % 4200);
            packet.payload.assign(payload.begin(), payload.end());
            packet.payload.resize(std::min(packet.payload.size(), kMaxPayload));
            bytes = SlipEncode(EncodePacket(packet));
        } else if (h & 0x40) {
            bytes = SlipEncode(previous);
        } else {
            const auto raw = input.bytes(h & 0x3F);
            bytes.assign(raw.begin(), raw.end());
        }
        for (const std::uint8_t byte : bytes) {
            if (!decoder.push(byte)) {
                continue;
            }
            const std::vector<std::uint8_t> frame = decoder.frame();
            Check(!frame.empty() && frame.size() <= kMaxPacket, "the decoder passed a bad frame");
            const std::size_t sizeBefore = EntrySize(store);
            const std::optional<std::vector<std::uint8_t>> answer = device.answer(frame);
            if (answer) {
                CheckAnswer(frame, *answer);
                const bool resend = frame == previous && frame.size() > 1 && frame[1] != kHello;
                Check(!resend || EntrySize(store) == sizeBefore, "a resent request ran twice");
                previous = frame;
            } else {
                Check(!ParsePacket(frame) || ParsePacket(frame)->kind != kRequest,
                      "a well-formed request went unanswered");
            }
            Check(EntrySize(store) <= kMaxEntryLength, "an entry grew past 65,535 bytes");
        }
    }
    return 0;
}
