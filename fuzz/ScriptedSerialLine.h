// SPDX-License-Identifier: MIT
// The host library's serial line replaced by a script: what the host writes is decoded and
// remembered, what it reads comes from the fuzz input. Linked instead of SerialLine.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::fuzz {

// The command and sequence number of the request the host sent last.
struct LastRequest {
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
};

// Called on each read of the host: appends the bytes the "device" sends now (none: silence
// until the deadline). Gets the last request the host sent, if any.
using LineScript =
    std::function<void(const std::optional<LastRequest>& last, std::vector<std::uint8_t>& out)>;

// Installs the script for the lines opened from now on; `openFails` makes the next opens fail.
void SetLineScript(LineScript script, bool openFails);

}  // namespace vantrel::fuzz
