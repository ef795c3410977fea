// SPDX-License-Identifier: MIT
// UTF-8, as the core spells names and messages, to and from the UTF-16 of the Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::win32 {

std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

}  // namespace vantrel::win32
