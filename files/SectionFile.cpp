// Reading and writing section files, with the user's wording of each failure.
#include "files/SectionFile.h"

#include <cerrno>
#include <filesystem>

#include "base/Error.h"
#include "files/FileIo.h"
#include "logo/LogoSection.h"

namespace vantrel {

std::vector<std::uint8_t> ReadSectionFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const std::error_code error = ReadWholeFile(path, kSectionBufferSize, bytes)) {
        std::string details = path + ": " + error.message();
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
        throw Error(ErrorKind::Io, IoErrorMessageFor(error, path), details, error);
    }
    return bytes;
}

void WriteSectionFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const std::error_code error = ReplaceFileContents(path, bytes)) {
        throw Error(ErrorKind::Io, IoErrorMessageFor(error, path), path + ": " + error.message(),
                    error);
    }
}

}  // namespace vantrel
