// SPDX-License-Identifier: MIT
// The logo section: its memory image, the layout of its two logo blocks, the per-slot
// bookkeeping and the four display colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "logo/Logo.h"

namespace vantrel {

// The memory image of NVM entry 1/3 and of a section file: byte 0 is byte 0 of both.
inline constexpr std::size_t kSectionBufferSize = 65535;
using SectionBuffer = std::array<std::uint8_t, kSectionBufferSize>;

// The two logos of the section: block 1 holds the start-up logo, block 2 the shut-down logo.
enum class LogoSlot : std::uint8_t { Startup = 1, Shutdown = 2 };
inline constexpr LogoSlot kStartupSlot = LogoSlot::Startup;
inline constexpr LogoSlot kShutdownSlot = LogoSlot::Shutdown;
inline constexpr std::array<LogoSlot, 2> kBothSlots = {kStartupSlot, kShutdownSlot};

// Where a slot's entry stands in an array that holds one per slot: slot 1's first.
constexpr std::size_t SlotIndex(LogoSlot slot) {
    return slot == LogoSlot::Startup ? 0 : 1;
}
// The slot's number as users read it: 1 or 2.
constexpr unsigned SlotNumber(LogoSlot slot) {
    return static_cast<unsigned>(slot);
}

// The frame of a slot in the main window, and so the largest valid logo.
inline constexpr int kLogoAreaWidth = kMaxLogoWidth;
inline constexpr int kLogoAreaHeight = kMaxLogoHeight;
inline constexpr std::size_t kBlockHeaderSize = 3;

struct SlotState {
    std::uint16_t BlockSize = 0;  // as counted by SectionLength; written only by DecodeLogo
    std::uint8_t LogoWidth = 0;   // the size a slot's picture is packed at
    std::uint8_t LogoHeight = 0;

    bool operator==(const SlotState&) const = default;
};

// Sets all 65,535 bytes to 0.
void ResetSection(SectionBuffer& section);

// Where the slot's block starts: 0 for slot 1; for slot 2, 3 + byte 1 × (byte 0 div 4) of the
// buffer as it stands, whether block 1 is valid or not. At most 3 + 255 × 63 = 16,068.
std::uint32_t BlockOffset(const SectionBuffer& section, LogoSlot slot);

// A header passes when the width is at most 96, the height at most 92 and the third byte 0.
bool IsValidBlockHeader(std::uint8_t width, std::uint8_t height, std::uint8_t reserved);

// (W × H) div 4 + 3, the product formed whole first: for widths that are not a multiple of 4
// this is larger than the block's extent 3 + H × (W div 4), and it is what a save counts.
std::uint16_t BlockSizeFor(std::uint8_t width, std::uint8_t height);

// How many bytes from byte 0 a save or an upload sends: BlockSize of slot 1 plus BlockSize of
// slot 2. While slot 1 has never been decoded (its BlockSize is 0) but slot 2 has, block 2
// still sits behind block 1's header, so the count runs to the end of block 2 instead.
std::uint32_t SectionLength(const SectionBuffer& section, const std::array<SlotState, 2>& slots);

}  // namespace vantrel
