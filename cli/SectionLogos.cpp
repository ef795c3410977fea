// SPDX-License-Identifier: MIT
// Reading the logos of a section file without the window's state.
#include "cli/SectionLogos.h"

#include <memory>

#include "document/Document.h"

namespace vantrel::cli {

SectionLogos ReadSectionLogos(const std::string& path) {
    // In a fresh document a block that fails its test leaves its slot showing nothing.
    auto document = std::make_unique<Document>();
    (void)document->loadSection(path).take();
    return {document->shown(kStartupSlot), document->shown(kShutdownSlot)};
}

const char* SlotName(LogoSlot slot) {
    return slot == kStartupSlot ? "Start-up logo" : "Shut-down logo";
}

}  // namespace vantrel::cli
