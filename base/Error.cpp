// SPDX-License-Identifier: MIT
// The error box's text rule.
#include "base/Error.h"

namespace vantrel {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, so that a final UTF-8 byte (above 0x7F) also gets its full stop.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace vantrel
