// SPDX-License-Identifier: MIT
// Block layout of the logo section.
#include "logo/LogoSection.h"

namespace vantrel {

// Zeroes every byte, so each block header then reads 0, 0, 0 (valid and empty), and block 2 is
// found at offset 3.
void ResetSection(SectionBuffer& section) {
    section.fill(0);
}

std::uint32_t BlockOffset(const SectionBuffer& section, LogoSlot slot) {
    if (slot == LogoSlot::Startup) {
        return 0;
    }
    // The rows of block 1 hold W div 4 bytes each, so a 52 × 40 header puts block 2 at 3 + 40 × 13
    // = 523, and a 10 × 10 header puts it at 3 + 10 × 2 = 23.
    return kBlockHeaderSize + std::uint32_t{section[1]} * (std::uint32_t{section[0]} / 4);
}

bool IsValidBlockHeader(std::uint8_t width, std::uint8_t height, std::uint8_t reserved) {
    return width <= kLogoAreaWidth && height <= kLogoAreaHeight && reserved == 0;
}

std::uint16_t BlockSizeFor(std::uint8_t width, std::uint8_t height) {
    // At most 255 × 255 / 4 + 3 = 16,259: always fits the 16-bit field.
    return static_cast<std::uint16_t>(std::uint32_t{width} * std::uint32_t{height} / 4 + 3);
}

std::uint32_t SectionLength(const SectionBuffer& section, const std::array<SlotState, 2>& slots) {
    const std::uint32_t size1 = slots[0].BlockSize;
    const std::uint32_t size2 = slots[1].BlockSize;
    // For example, with slot 1 never decoded and header 0, 0, 0, block 2 sits at 3, so the length
    // is 3 + size2 rather than size2; when both sizes are 0 the result is 0.
    if (size1 == 0 && size2 != 0) {
        return BlockOffset(section, kShutdownSlot) + size2;
    }
    return size1 + size2;
}

}  // namespace vantrel
