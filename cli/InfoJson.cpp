// The JSON form of `vantrel-cli info`; its fields are the text form's, named.
#include "cli/InfoJson.h"

#include "logo/LogoBlock.h"

namespace vantrel::cli {

void WriteInfoJson(const EditorState& state, std::ostream& out) {
    out << "{\"slots\":[";
    const char* separator = "";
    for (LogoSlot slot : kBothSlots) {
        const BlockHeader header = ReadBlockHeader(state.section, slot);
        out << separator << "{\"slot\":" << SlotNumber(slot) << ",\"offset\":" << header.offset
            << ",\"width\":" << unsigned{header.width} << ",\"height\":" << unsigned{header.height}
            << ",\"reserved\":" << unsigned{header.reserved}
            << ",\"valid\":" << (header.valid() ? "true" : "false") << ",\"size\":";
        if (header.valid()) {
            out << state.slot(slot).BlockSize;
        } else {
            out << "null";
        }
        out << '}';
        separator = ",";
    }
    out << "],\"section_length\":" << state.sectionLength() << "}\n";
}

}  // namespace vantrel::cli
