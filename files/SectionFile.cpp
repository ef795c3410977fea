// Reading and writing section files, with the user's wording of each failure.
#include "files/SectionFile.h"

#include "base/Error.h"
#include "files/FileIo.h"
#include "logo/LogoSection.h"

namespace vantrel {

std::vector<std::uint8_t> ReadSectionFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const std::error_code error = ReadWholeFile(path, kSectionBufferSize, bytes)) {
        throw Error(IoErrorMessageFor(error, path));
    }
    return bytes;
}

void WriteSectionFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const std::error_code error = ReplaceFileContents(path, bytes)) {
        throw Error(IoErrorMessageFor(error, path));
    }
}

}  // namespace vantrel
