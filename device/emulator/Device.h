// SPDX-License-Identifier: MIT
// The emulated device's side of the GBP protocol: one request frame in, one response packet
// out, with the session state and the resend cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Protocol.h"
#include "Store.h"

namespace gbp::emulator {

struct DeviceOptions {
    std::size_t maxPayload = kMaxPayload;  // M, 64 to 4,096
    bool refuseHello = false;              // HELLO answers BAD_ARGUMENT
    bool failWrite = false;                // WRITE answers WRITE_FAILED
    bool failClear = false;                // CLEAR answers WRITE_FAILED
};

class Device {
public:
    Device(Store& store, DeviceOptions options) : m_store(store), m_options(options) {}

    // The response packet (unescaped, with CRC) to one unescaped frame, or nothing when the
    // frame is dropped: bad size, length field or CRC, or not a request.
    std::optional<std::vector<std::uint8_t>> answer(std::span<const std::uint8_t> frame);

    bool inGbpMode() const { return m_gbpMode; }

private:
    std::vector<std::uint8_t> execute(const Packet& request);
    std::vector<std::uint8_t> hello(const Packet& request);
    std::vector<std::uint8_t> info(const Packet& request);
    std::vector<std::uint8_t> read(const Packet& request);
    std::vector<std::uint8_t> clear(const Packet& request);
    std::vector<std::uint8_t> write(const Packet& request);

    Store& m_store;
    DeviceOptions m_options;
    bool m_gbpMode = false;
    std::vector<std::uint8_t> m_lastRequest;  // empty: nothing cached
    std::vector<std::uint8_t> m_lastResponse;
};

}  // namespace gbp::emulator
