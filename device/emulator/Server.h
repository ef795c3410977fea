// SPDX-License-Identifier: MIT
// The emulator's serial side: a pseudo-terminal or a real port, and the loop that turns the
// frames read from it into answers, with the fault and pacing options applied.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gbp::emulator {

// A new pseudo-terminal in raw mode. The emulator keeps `slave` open for its whole life so
// that the line stays up, and keeps its settings, while hosts open and close it.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string slavePath;
};
// Throws std::runtime_error when no pseudo-terminal can be made.
Pty OpenPty();
void ClosePty(Pty& pty);
// An existing serial device set up raw at 115,200 baud 8N1; throws std::runtime_error.
int OpenSerialDevice(const std::string& path);

struct ServeOptions {
    bool pace = false;            // both directions at 115,200 baud, 10 bits a byte
    unsigned dropPercent = 0;     // share of received frames never answered
    unsigned corruptPercent = 0;  // share of answers sent with a damaged byte
    std::chrono::milliseconds delay{0};
    std::optional<unsigned long> silentAfter;  // frames answered before going silent
    std::uint32_t seed = 1;
    std::FILE* log = nullptr;  // one line per injected fault, when set
};

// The answer packet (unescaped) to one unescaped frame, or nothing.
using Responder =
    std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t> frame)>;

// Reads frames from `fd` and writes their answers until `stop` is set (checked at least every
// 100 ms).
void Serve(int fd, const Responder& responder, const ServeOptions& options,
           const std::atomic<bool>& stop);

}  // namespace gbp::emulator
