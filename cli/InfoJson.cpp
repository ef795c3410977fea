// SPDX-License-Identifier: MIT
// The JSON form of `vantrel-cli info`; its fields are the text form's, named.
#include "cli/InfoJson.h"

#include "logo/LogoBlock.h"

namespace vantrel::cli {

void WriteInfoJson(const Document& document, std::ostream& out) {
    out << "{\"slots\":[";
    // Empty before the first slot object and a comma after it, so the two objects are joined with
    // no trailing comma.
    const char* separator = "";
    for (LogoSlot slot : kBothSlots) {
        const BlockHeader header = ReadBlockHeader(document.section, slot);
        // The header fields pass through unsigned{} so the stream writes digits rather than a
        // character, whatever narrow integer type they hold.
        out << separator << "{\"slot\":" << SlotNumber(slot) << ",\"offset\":" << header.offset
            << ",\"width\":" << unsigned{header.width} << ",\"height\":" << unsigned{header.height}
            << ",\"reserved\":" << unsigned{header.reserved}
            << ",\"valid\":" << (header.valid() ? "true" : "false") << ",\"size\":";
        // BlockSize is read only for a block that passes its header test.
        if (header.valid()) {
            out << document.slot(slot).BlockSize;
        } else {
            out << "null";
        }
        out << '}';
        separator = ",";
    }
    out << "],\"section_length\":" << document.sectionLength() << "}\n";
}

}  // namespace vantrel::cli
