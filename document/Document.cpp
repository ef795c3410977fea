// SPDX-License-Identifier: MIT
// The document's operations on the section, its slots and files.
#include "document/Document.h"

#include <algorithm>
#include <span>

#include "files/PictureFile.h"
#include "files/SectionFile.h"

namespace vantrel {

bool Document::decode(LogoSlot slot) {
    std::optional<Logo> logo = DecodeBlock(section, slot);
    if (!logo) {
        return false;
    }
    // A valid header keeps both sizes within 96 × 92, so they fit the 8-bit fields.
    const auto width = static_cast<std::uint8_t>(logo->width());
    const auto height = static_cast<std::uint8_t>(logo->height());
    SlotState& state = this->slot(slot);
    state.LogoWidth = width;
    state.LogoHeight = height;
    state.BlockSize = BlockSizeFor(width, height);
    m_shown[SlotIndex(slot)] = std::move(logo);
    return true;
}

Decoded Document::decodeBoth() {
    Decoded decoded;
    decoded.valid[0] = decode(kStartupSlot);
    decoded.valid[1] = decode(kShutdownSlot);
    return decoded;
}

void Document::encode(LogoSlot slot, const Logo& logo) {
    EncodeBlock(section, slot, logo);
    // A block just written at its own offset always passes the header test.
    (void)decode(slot);
    const BlockHeader header = ReadBlockHeader(section, slot);
    m_written[SlotIndex(slot)] = WrittenBlock{header.offset, header.size()};
    m_changed = true;
}

std::optional<LogoSlot> Document::cutShortSlot() const {
    for (LogoSlot slot : kBothSlots) {
        const BlockHeader header = ReadBlockHeader(section, slot);
        const std::uint32_t end = header.offset + header.size();
        const bool hasPixels = header.size() > kBlockHeaderSize;
        const bool written =
            m_written[SlotIndex(slot)] == WrittenBlock{header.offset, header.size()};
        if (hasPixels && !written && end > m_held) {
            return slot;
        }
    }
    return std::nullopt;
}

PutResult Document::putLogo(LogoSlot slot, const Logo& logo) {
    encode(slot, logo);
    PutResult result;
    // Block 2 starts right behind block 1, whose size may just have changed: slot 2's logo goes
    // again to its new place. A slot showing a logo of no width has nothing to pack.
    const std::optional<Logo>& shutdown = shown(kShutdownSlot);
    if (slot == kStartupSlot && shutdown && shutdown->width() != 0) {
        const Logo again = *shutdown;
        encode(kShutdownSlot, again);
        result.shutdownRepacked = true;
    }
    return result;
}

Result<PutResult> Document::putPicture(LogoSlot slot, const Picture& picture) {
    try {
        return putLogo(slot, LogoFromLoadedPicture(picture));
    } catch (const Error& error) {
        return error;
    }
}

Decoded Document::takeSection(std::span<const std::uint8_t> bytes) {
    // The slots keep their sizes until a block replaces them: a block that fails the test
    // leaves the slot's BlockSize, and so SectionLength, as the slot showed it.
    ResetSection(section);
    m_held = std::min(bytes.size(), section.size());
    std::copy_n(bytes.begin(), m_held, section.begin());
    m_written = {};
    m_changed = false;
    return decodeBoth();
}

Result<Decoded> Document::loadSection(const std::string& path) {
    // The file is read whole before the section is touched, so that a failed read leaves the
    // section, the logos and SectionLength describing the same logos.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadSectionFile(path);
    } catch (const Error& error) {
        return error;
    }
    return takeSection(bytes);
}

Result<void> Document::saveSection(const std::string& path) {
    try {
        WriteSectionFile(path, sectionBytes());
    } catch (const Error& error) {
        return error;
    }
    m_changed = false;
    return {};
}

std::span<const std::uint8_t> Document::sectionBytes() const {
    // SectionLength stays far below the buffer's size; the bound only keeps a broken count
    // from reading past it.
    const std::size_t length = std::min<std::size_t>(sectionLength(), section.size());
    return {section.data(), length};
}

Result<PutResult> Document::loadBmp(LogoSlot slot, const std::string& path) {
    try {
        return putPicture(slot, LoadPictureFile(path));
    } catch (const Error& error) {
        return error;
    }
}

Picture Document::picture(LogoSlot slot) const {
    const std::optional<Logo>& logo = shown(slot);
    return logo ? PictureFromLogo(*logo) : Picture::bitmap(kLogoAreaWidth, kLogoAreaHeight, kWhite);
}

Result<void> Document::saveBmp(LogoSlot slot, const std::string& path) const {
    try {
        SaveBmpFile(path, picture(slot));
    } catch (const Error& error) {
        return error;
    }
    return {};
}

Logo LogoFromLoadedPicture(const Picture& picture) {
    // Icons and metafiles load but have no pixels to pack.
    if (!picture.isBitmap()) {
        throw Error(kNotABitmapMessage, ErrorKind::Picture);
    }
    return LogoFromPicture(picture, std::min(picture.width(), kLogoAreaWidth),
                           std::min(picture.height(), kLogoAreaHeight));
}

bool IsFourGreyLogo(const Picture& picture) {
    if (!picture.isBitmap() || picture.width() > kLogoAreaWidth ||
        picture.height() > kLogoAreaHeight) {
        return false;
    }
    return std::all_of(picture.pixels().begin(), picture.pixels().end(), [](Color c) {
        return std::find(GreyPalette.begin(), GreyPalette.end(), c) != GreyPalette.end();
    });
}

}  // namespace vantrel
