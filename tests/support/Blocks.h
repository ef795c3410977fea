// SPDX-License-Identifier: MIT
// Logo blocks for fixtures, written independently of the program's own encoder.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "editor/EditorState.h"
#include "tests/support/Bytes.h"

namespace vantrel::testing {

// A valid block of width × height (width a multiple of 4) whose pixel byte at index i is
// seed + i, so that misplaced or shifted bytes show.
inline Bytes Block(std::uint8_t width, std::uint8_t height, std::uint8_t seed) {
    Bytes block = {width, height, 0};
    const std::size_t length = std::size_t{height} * (width / 4u);
    for (std::size_t i = 0; i < length; ++i) {
        block.push_back(static_cast<std::uint8_t>(seed + i));
    }
    return block;
}

// Two 96 × 92 logos followed by bytes that are not part of the section.
inline Bytes TwoFullLogos() {
    return Concat({Block(96, 92, 0x11), Block(96, 92, 0x5A), Bytes(300, 0xAB)});
}

inline void PutBytes(SectionBuffer& section, std::uint32_t offset,
                     std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        section[offset++] = b;
    }
}
inline void PutBytes(EditorState& state, std::uint32_t offset,
                     std::initializer_list<std::uint8_t> bytes) {
    PutBytes(state.document.section, offset, bytes);
}

// A block of width × height whose every pixel byte is `fill`.
inline void PutBlock(SectionBuffer& section, std::uint32_t offset, std::uint8_t width,
                     std::uint8_t height, std::uint8_t fill, std::uint8_t reserved = 0) {
    PutBytes(section, offset, {width, height, reserved});
    const std::uint32_t length = std::uint32_t{height} * (width / 4u);
    for (std::uint32_t i = 0; i < length; ++i) {
        section[offset + 3 + i] = fill;
    }
}
inline void PutBlock(EditorState& state, std::uint32_t offset, std::uint8_t width,
                     std::uint8_t height, std::uint8_t fill, std::uint8_t reserved = 0) {
    PutBlock(state.document.section, offset, width, height, fill, reserved);
}

}  // namespace vantrel::testing
