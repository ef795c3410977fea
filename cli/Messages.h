// SPDX-License-Identifier: MIT
// The command-line tool's messages: one line on standard error for each thing the window would
// show in a box or its caption, and a second line with the reason where there is one.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/Error.h"

namespace vantrel::cli {

// `text` on one line: line breaks, tabs and other control characters shown as \n, \t, \xHH,
// so that a name as the user gave it cannot split a message or forge a line of its own.
std::string OneLine(std::string_view text);

class Messages {
public:
    explicit Messages(std::ostream& errors) : m_errors(errors) {}

    // Writes one message line: "vantrel-cli: TEXT", TEXT kept on that line (OneLine).
    void report(const std::string& text);

    // A failure worded as the window's error box words it (with its full stop), then its
    // details, if any, as a second line.
    void failed(const Error& error);
    // A failure of a transfer, worded as the window's "Error" box words it, then its details.
    void transferFailed(const Error& error);

    // Whether a failure has been reported.
    bool anyFailed() const { return m_failed; }

private:
    void details(const Error& error);

    std::ostream& m_errors;
    bool m_failed = false;
};

}  // namespace vantrel::cli
