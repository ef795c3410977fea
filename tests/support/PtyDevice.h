// SPDX-License-Identifier: MIT
// A device served in-process on a pseudo-terminal, with a hook between the line and the
// emulator's Device so that a test can make it misbehave in exactly one way.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Device.h"
#include "Server.h"
#include "Store.h"
#include "tests/support/TempFolder.h"

namespace gbp::testing {

class PtyDevice {
public:
    // The hook gets each request frame and the real Device; what it returns is the answer.
    using Hook = std::function<std::optional<std::vector<std::uint8_t>>(
        const Packet& request, emulator::Device& device, std::span<const std::uint8_t> frame)>;

    explicit PtyDevice(Hook hook = {});
    ~PtyDevice();

    const std::string& port() const { return m_pty.slavePath; }
    emulator::Store& store() { return m_store; }
    // Every frame received so far, unescaped.
    std::vector<std::vector<std::uint8_t>> frames();

    // The packet that `frame` holds, re-encoded after `change` (its CRC made right again).
    static std::vector<std::uint8_t> Reencoded(std::span<const std::uint8_t> frame,
                                               const std::function<void(Packet&)>& change);

private:
    vantrel::testing::TempFolder m_folder;
    emulator::Store m_store;
    emulator::Device m_device;
    emulator::Pty m_pty;
    Hook m_hook;
    std::mutex m_mutex;
    std::vector<std::vector<std::uint8_t>> m_frames;
    emulator::Responder m_responder;
    emulator::ServeOptions m_options;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace gbp::testing
