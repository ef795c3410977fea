// SPDX-License-Identifier: MIT
// The document every front end works on: the logo section, its two slots and the logo each slot
// shows, with the operations on them. Each operation returns what happened as a value; nothing
// here knows of captions, controls or boxes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/Error.h"
#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"
#include "logo/Picture.h"

namespace vantrel {

// Which slots a decode drew from their blocks, and which blocks failed the header test (those
// slots keep showing what they showed before).
struct Decoded {
    std::array<bool, 2> valid{};

    bool isValid(LogoSlot slot) const { return valid[SlotIndex(slot)]; }
    bool allValid() const { return valid[0] && valid[1]; }
};

// What putting a logo into a slot did.
struct PutResult {
    // Block 2 follows block 1: a new start-up logo moves it, and the shut-down logo the slot
    // showed was packed again at its new place.
    bool shutdownRepacked = false;
};

class Document {
public:
    // A zero-filled section; neither slot shows a logo.
    Document() = default;

    SectionBuffer section{};
    // Each slot's bookkeeping, slot 1's first: index SlotIndex(slot).
    std::array<SlotState, 2> slots{};

    SlotState& slot(LogoSlot slot) { return slots[SlotIndex(slot)]; }
    const SlotState& slot(LogoSlot slot) const { return slots[SlotIndex(slot)]; }

    // The logo the slot shows: the last one decoded from its block. A block that fails the
    // header test leaves it as it was; nothing before the first decode.
    const std::optional<Logo>& shown(LogoSlot slot) const { return m_shown[SlotIndex(slot)]; }

    // The bytes a save or an upload sends: SectionLength of the section and the slots.
    std::uint32_t sectionLength() const { return SectionLength(section, slots); }

    // How many leading bytes of the section the last file or device entry taken gave; the
    // bytes past them are zeros no one stored. The whole buffer before any was taken.
    std::size_t heldBytes() const { return m_held; }
    // The first slot whose logo has pixel data reaching past heldBytes() in a block that no put
    // has written since: a section cut short, whose missing rows would go out as zeros. A logo
    // of no pixels (an empty file's two 0 × 0 logos) reaches past nothing.
    std::optional<LogoSlot> cutShortSlot() const;

    // Whether a logo was put into a slot since the section was last taken from a file or the
    // device, saved or written to the device: work that is nowhere but here.
    bool changed() const { return m_changed; }
    // Records that the section as it stands has been kept (an Upload wrote it).
    void markKept() { m_changed = false; }

    // Reads the slot's block. A valid block becomes the slot's logo and sets its width, height and
    // BlockSize; an invalid one changes nothing.
    [[nodiscard]] bool decode(LogoSlot slot);
    // decode() of slot 1, then of slot 2.
    [[nodiscard]] Decoded decodeBoth();

    // Writes `logo` as the slot's block at BlockOffset, as the section stands, then decodes it.
    // Throws Error when the logo is larger than 96 × 92, with nothing written.
    void encode(LogoSlot slot, const Logo& logo);

    // Puts a logo into a slot as "Load BMP" does: encode(), then, for slot 1, slot 2's logo packed
    // again behind the new block 1 when slot 2 shows one.
    [[nodiscard]] PutResult putLogo(LogoSlot slot, const Logo& logo);
    // putLogo() of a picture as "Load BMP" reads it: its top-left 96 × 92 pixels by
    // ColorToGreyCode. An icon or a metafile is refused (kNotABitmapMessage), nothing changed.
    [[nodiscard]] Result<PutResult> putPicture(LogoSlot slot, const Picture& picture);

    // "Load section": the file whole into the cleared section, then both slots decoded. A failed
    // read changes nothing.
    [[nodiscard]] Result<Decoded> loadSection(const std::string& path);
    // A whole section's bytes, as a file or the device gives them: the cleared section, then
    // `bytes` (what fits), both slots decoded.
    [[nodiscard]] Decoded takeSection(std::span<const std::uint8_t> bytes);
    // "Save section": sectionLength() bytes of the section. A failed save leaves an existing
    // file as it was; a successful one clears changed().
    [[nodiscard]] Result<void> saveSection(const std::string& path);
    // The bytes a save writes: the first sectionLength() of the section.
    std::span<const std::uint8_t> sectionBytes() const;

    // "Load BMP" of a picture file into a slot; a failed load changes nothing.
    [[nodiscard]] Result<PutResult> loadBmp(LogoSlot slot, const std::string& path);
    // The slot's logo as a picture in the GreyPalette colours; before the slot shows a logo, the
    // white 96 × 92 bitmap its frame starts with.
    Picture picture(LogoSlot slot) const;
    // "Save BMP": picture() as a BMP file, which takes the place of the file at `path` only once
    // it is complete.
    [[nodiscard]] Result<void> saveBmp(LogoSlot slot, const std::string& path) const;

private:
    // Where a put last wrote a slot's block: its offset and BlockSize.
    struct WrittenBlock {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        bool operator==(const WrittenBlock&) const = default;
    };

    std::array<std::optional<Logo>, 2> m_shown;
    std::size_t m_held = kSectionBufferSize;
    std::array<std::optional<WrittenBlock>, 2> m_written;
    bool m_changed = false;
};

// The top-left 96 × 92 of a bitmap as the logo "Load BMP" packs: each colour by ColorToGreyCode.
// Throws Error(kNotABitmapMessage) for an icon or a metafile.
Logo LogoFromLoadedPicture(const Picture& picture);

// Whether a picture is a logo as it stands: at most 96 × 92 and in the four GreyPalette colours
// only, so that putting it into a slot changes none of its pixels.
bool IsFourGreyLogo(const Picture& picture);

}  // namespace vantrel
