// Reading and writing section files, with the user's wording of each failure.
#include "files/SectionFile.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "logo/LogoSection.h"

namespace vantrel {

std::vector<std::uint8_t> ReadSectionFile(const std::string& path) {
    return ReadWholeFile(path, kSectionBufferSize).take();
}

void WriteSectionFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    ReplaceFileContents(path, bytes).take();
}

}  // namespace vantrel
