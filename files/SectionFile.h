// SPDX-License-Identifier: MIT
// Section files: the logo section kept on disk, byte for byte as the device holds it, with no
// header of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// The whole content of the section file at `path`. Throws Error with the I/O message of the
// failing step; a file longer than the SectionBuffer is refused ("I/O error 27", EFBIG) rather
// than cut.
std::vector<std::uint8_t> ReadSectionFile(const std::string& path);

// Replaces the file at `path` with `bytes` (ReplaceFileContents). Throws Error with the I/O
// message on failure; an existing file is then as it was.
void WriteSectionFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vantrel
