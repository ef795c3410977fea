// SPDX-License-Identifier: MIT
// Reading the logos of a section file without the window's state.
#include "cli/SectionLogos.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "files/SectionFile.h"

namespace vantrel::cli {

SectionLogos ReadSectionLogos(const std::string& path) {
    // ReadSectionFile refuses a file longer than the buffer, so the copy stays inside it.
    const std::vector<std::uint8_t> bytes = ReadSectionFile(path);
    auto section = std::make_unique<SectionBuffer>();
    ResetSection(*section);
    std::copy_n(bytes.begin(), std::min(bytes.size(), section->size()), section->begin());
    return {DecodeBlock(*section, kStartupSlot), DecodeBlock(*section, kShutdownSlot)};
}

const char* SlotName(LogoSlot slot) {
    return slot == kStartupSlot ? "Start-up logo" : "Shut-down logo";
}

}  // namespace vantrel::cli
