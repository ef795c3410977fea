// Small helpers for the logo core's tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "logo/EditorState.h"
#include "tests/support/EditorSnapshot.h"

namespace vantrel::testing {

inline void PutBytes(EditorState& state, std::uint32_t offset,
                     std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        state.section[offset++] = b;
    }
}

// A block of width × height whose every pixel byte is `fill`.
inline void PutBlock(EditorState& state, std::uint32_t offset, std::uint8_t width,
                     std::uint8_t height, std::uint8_t fill, std::uint8_t reserved = 0) {
    PutBytes(state, offset, {width, height, reserved});
    const std::uint32_t length = std::uint32_t{height} * (width / 4u);
    for (std::uint32_t i = 0; i < length; ++i) {
        state.section[offset + 3 + i] = fill;
    }
}

}  // namespace vantrel::testing
