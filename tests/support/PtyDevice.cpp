// SPDX-License-Identifier: MIT
// The in-process device of the library tests.
#include "tests/support/PtyDevice.h"

namespace gbp::testing {

// Members initialise in declaration order, so m_folder exists before m_store is placed inside it,
// and the Device is built on that store.
PtyDevice::PtyDevice(Hook hook)
    : m_store(m_folder.path() / "store"),
      m_device(m_store, {}),
      m_pty(emulator::OpenPty()),
      m_hook(std::move(hook)) {
    // Runs on the serving thread. Each frame is recorded under the mutex before any answer, and
    // the hook sees only frames that parse as a packet.
    m_responder = [this](std::span<const std::uint8_t> frame) {
        {
            std::lock_guard lock(m_mutex);
            m_frames.emplace_back(frame.begin(), frame.end());
        }
        const std::optional<Packet> request = ParsePacket(frame);
        if (m_hook && request) {
            return m_hook(*request, m_device, frame);
        }
        return m_device.answer(frame);
    };
    // Started last because the thread reaches m_responder, m_options and m_stop through this.
    m_thread =
        std::thread([this] { emulator::Serve(m_pty.master, m_responder, m_options, m_stop); });
}

PtyDevice::~PtyDevice() {
    // Joined before the pty closes, so Serve never uses a closed master.
    m_stop = true;
    m_thread.join();
    emulator::ClosePty(m_pty);
}

std::vector<std::vector<std::uint8_t>> PtyDevice::frames() {
    std::lock_guard lock(m_mutex);
    // A copy, so the caller can read it while the serving thread keeps appending.
    return m_frames;
}

std::vector<std::uint8_t> PtyDevice::Reencoded(std::span<const std::uint8_t> frame,
                                               const std::function<void(Packet&)>& change) {
    // Expects a frame that parses as a packet; the parse result is dereferenced directly.
    Packet packet = *ParsePacket(frame);
    change(packet);
    return EncodePacket(packet);
}

}  // namespace gbp::testing
