// SPDX-License-Identifier: MIT
// Reading and writing section files, with the user's wording of each failure.
#include "files/SectionFile.h"

#include <cerrno>
#include <filesystem>

#include "base/Error.h"
#include "base/FileIo.h"
#include "logo/LogoSection.h"

namespace vantrel {

// Reads at most kSectionBufferSize bytes, so an oversized file fails as EFBIG instead of being
// cut; every failure is thrown with the path and the system's wording of the cause.
std::vector<std::uint8_t> ReadSectionFile(const std::string& path) {
    Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kSectionBufferSize);
    if (!bytes) {
        const std::error_code error = bytes.error().cause();
        std::string details = path + ": " + error.message();
        // For EFBIG the generic text is replaced by the file's real size, or by "more than" the
        // buffer size when even file_size fails, so the user sees how far over the limit the file
        // is.
        if (error == SystemError(EFBIG)) {
            std::error_code unknown;
            // The path is UTF-8, as every path in Vantrel is.
            const std::uintmax_t size = std::filesystem::file_size(
                std::filesystem::path(std::u8string(path.begin(), path.end())), unknown);
            details = path + " is " + (unknown ? std::string("more than ") : std::string()) +
                      std::to_string(unknown ? kSectionBufferSize : size) +
                      " bytes long; a section file holds at most " +
                      std::to_string(kSectionBufferSize) + " bytes.";
        }
        // The thrown Error keeps the failed Result's own error and only adds the details.
        throw bytes.error().withDetails(details);
    }
    return std::move(bytes).value();
}

void WriteSectionFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // ReplaceFileContents either swaps in the complete new content or fails, so the thrown details
    // describe a file that is still as it was.
    if (const Result<void> written = ReplaceFileContents(path, bytes); !written) {
        throw written.error().withDetails(path + ": " + written.error().cause().message());
    }
}

}  // namespace vantrel
