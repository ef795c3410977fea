// SPDX-License-Identifier: MIT
// Message lines of the command-line tool.
#include "cli/Messages.h"

#include "cli/TransferProgress.h"

namespace vantrel::cli {

// Copies the text byte by byte: \n, \r and \t become two-character escapes, while other bytes
// below 0x20 and 0x7F become \xHH in lower-case hex, so byte 0x1B becomes "\x1b". Bytes from 0x80
// up pass unchanged, so UTF-8 names stay readable.
std::string OneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

void Messages::report(const std::string& text) {
    // Lets any active TransferProgress end its line before the message is written.
    TransferProgress::EndLineOfActive();
    m_errors << "vantrel-cli: " << OneLine(text) << '\n' << std::flush;
}

void Messages::failed(const Error& error) {
    m_failed = true;
    // Unlike transferFailed, the text passes through ErrorBoxText; both set m_failed first and
    // then add the details line when there are details.
    report(ErrorBoxText(error.what()));
    details(error);
}

void Messages::transferFailed(const Error& error) {
    m_failed = true;
    report(error.what());
    details(error);
}

void Messages::details(const Error& error) {
    if (!error.details().empty()) {
        report(error.details());
    }
}

}  // namespace vantrel::cli
