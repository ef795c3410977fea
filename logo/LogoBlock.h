// SPDX-License-Identifier: MIT
// The block codec: a logo block of the section read into a value and a value written back as a
// block, with no window, caption or editor state involved.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "logo/Logo.h"
#include "logo/LogoSection.h"
#include "logo/Picture.h"

namespace vantrel {

// The three header bytes of a slot's block, and where the block starts.
struct BlockHeader {
    std::uint32_t offset = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t reserved = 0;

    bool valid() const { return IsValidBlockHeader(width, height, reserved); }
    // BlockSizeFor of the header: what SectionLength counts for the block once it is decoded.
    std::uint16_t size() const { return BlockSizeFor(width, height); }
};

// The header of the slot's block at BlockOffset, valid or not.
BlockHeader ReadBlockHeader(const SectionBuffer& section, LogoSlot slot);

// The slot's logo, or nothing when its header fails the test. A logo whose width is not a
// multiple of 4 holds 4 × (width div 4) stored columns; the columns past them are white.
std::optional<Logo> DecodeBlock(const SectionBuffer& section, LogoSlot slot);

// Writes `logo` as the slot's block at BlockOffset as it stands: the header with the width
// rounded up to a multiple of 4, then the rows, the rounding columns white. Bytes outside the
// block keep their content. Throws Error when the logo is larger than 96 × 92.
void EncodeBlock(SectionBuffer& section, LogoSlot slot, const Logo& logo);

// The grey code of a colour, comparing the packed value as a signed number against three
// thresholds: the invalid colour 0xFFFFFFFF counts as −1 and gives 0 (black).
GreyCode ColorToGreyCode(std::int32_t color);

inline constexpr const char* kNotABitmapMessage =
    "Can only modify an image if it contains a bitmap";

// The top-left width × height pixels of a bitmap as grey codes by ColorToGreyCode; a point
// beyond the picture reads as the invalid colour. Throws Error(kNotABitmapMessage) for a
// picture that holds an icon or a metafile.
Logo LogoFromPicture(const Picture& picture, int width, int height);

// The logo as a bitmap in the GreyPalette colours.
Picture PictureFromLogo(const Logo& logo);

}  // namespace vantrel
