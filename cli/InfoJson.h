// SPDX-License-Identifier: MIT
// `vantrel-cli info --json`: the description of a section's two logo blocks as one JSON object.
#pragma once

#include <ostream>

#include "document/Document.h"

namespace vantrel::cli {

// Writes one JSON object and a newline:
//   {"slots":[{"slot":1,"offset":0,"width":96,"height":92,"reserved":0,"valid":true,
//              "size":2211}, {"slot":2,...}],"section_length":4422}
// "size" is null for a block that fails its header test; every other field is an integer.
void WriteInfoJson(const Document& document, std::ostream& out);

}  // namespace vantrel::cli
