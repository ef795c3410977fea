// SPDX-License-Identifier: MIT
// The two logos of a section file, read as Load section reads it, for the commands that only
// look at them (thumbnail, show) and so need no editor state.
#pragma once

#include <optional>
#include <string>

#include "logo/LogoBlock.h"

namespace vantrel::cli {

struct SectionLogos {
    std::optional<Logo> startup;  // nothing when the block fails its header test
    std::optional<Logo> shutdown;

    const std::optional<Logo>& operator[](LogoSlot slot) const {
        return slot == kStartupSlot ? startup : shutdown;
    }
};

// Reads the file whole into a cleared section buffer and decodes both blocks. Throws Error with
// Load section's message when the file cannot be read.
SectionLogos ReadSectionLogos(const std::string& path);

// "Start-up logo" or "Shut-down logo".
const char* SlotName(LogoSlot slot);

}  // namespace vantrel::cli
