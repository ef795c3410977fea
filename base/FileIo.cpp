// SPDX-License-Identifier: MIT
// The shared half of whole-file reads and replacing writes: their errors as the user reads them,
// and the results the platform's steps are reported through.
#include "base/FileIo.h"

#include <cerrno>
#include <string_view>

#include "base/FileIoPlatform.h"

namespace vantrel {

// Returns the single category object for FileError codes; make_error_code() and the category check
// in IoErrorMessage() both depend on every call giving the same object.
const std::error_category& FileErrorCategory() {
    class Category : public std::error_category {
    public:
        const char* name() const noexcept override { return "vantrel-file"; }
        // Any value other than ShortRead, including one outside the enum, gets the short-write
        // wording.
        std::string message(int value) const override {
            return static_cast<FileError>(value) == FileError::ShortRead
                       ? "the file ended early"
                       : "the disk took fewer bytes than were written";
        }
    };
    static const Category category;
    return category;
}

std::error_code make_error_code(FileError error) {
    return {static_cast<int>(error), FileErrorCategory()};
}

// The message is worded from `cause` and `path` now, while `cause` stays attached for callers that
// test the exact code.
Error FileStepError(std::error_code cause, const std::string& path) {
    return Error(ErrorKind::Io, IoErrorMessageFor(cause, path), std::string(), cause);
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    // ReadFileBytes() leaves `bytes` empty on failure, so only a successful read reaches the
    // return below.
    if (const std::error_code error = detail::ReadFileBytes(path, maxBytes, bytes)) {
        return FileStepError(error, path);
    }
    return bytes;
}

// Removes whatever prepare() wrote and no commit took, including after a failed commit.
PendingReplacement::~PendingReplacement() {
    discard();
}

Result<void> PendingReplacement::prepare(const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
    // Stored before the platform step so the path is known to commitAsNew(), which compares it
    // with the resolved target, even if preparing fails.
    m_path = path;
    if (const std::error_code error = prepareFile(path, bytes)) {
        return FileStepError(error, path);
    }
    return {};
}

Result<void> PendingReplacement::commit() {
    const std::string path = m_path;
    if (const std::error_code error = commitFile()) {
        return FileStepError(error, path);
    }
    return {};
}

Result<void> PendingReplacement::commitAsNew() {
    const std::string path = m_path;
    if (const std::error_code error = commitNewFile()) {
        return FileStepError(error, path);
    }
    return {};
}

Result<void> CreateFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
    // A local object, so an early return below still runs its destructor, which removes the
    // temporary.
    PendingReplacement replacement;
    if (Result<void> prepared = replacement.prepare(path, bytes); !prepared) {
        return prepared;
    }
    return replacement.commitAsNew();
}

Result<void> ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
    PendingReplacement replacement;
    if (Result<void> prepared = replacement.prepare(path, bytes); !prepared) {
        return prepared;
    }
    return replacement.commit();
}

std::string IoErrorMessage(std::error_code error, bool folderExists) {
    // The codes of the platform's I/O check, and its wording of them.
    constexpr std::string_view kFileNotFound = "File not found";           // 2
    constexpr std::string_view kInvalidFilename = "Invalid filename";      // 3
    constexpr std::string_view kTooManyOpenFiles = "Too many open files";  // 4
    constexpr std::string_view kAccessDenied = "File access denied";       // 5
    // Checked before the switch, because FileError's values 1 and 2 would otherwise be read as
    // system error numbers.
    if (error.category() == FileErrorCategory()) {
        return static_cast<FileError>(error.value()) == FileError::ShortRead
                   ? "Read beyond end of file"
                   : "Disk full";
    }
    // The category is not checked here, so any code that is not a FileError is read as an errno
    // value.
    switch (error.value()) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Disk full";
        case ENOENT:
            // For example, ENOENT for "docs/a.txt" gives "File not found" when "docs" exists and
            // "Invalid filename" when it does not.
            return std::string(folderExists ? kFileNotFound : kInvalidFilename);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return std::string(kInvalidFilename);
        case EMFILE:
        case ENFILE:
            return std::string(kTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return std::string(kAccessDenied);
        default:
            // Shown with this system's own number: it is not one of the platform's codes even
            // where the numbers meet (EIO is 5 here, yet no refused access).
            return "I/O error " + std::to_string(error.value());
    }
}

std::string IoErrorMessageFor(std::error_code error, const std::string& path) {
    // For an empty path the folder lookup is skipped, so ENOENT gives "Invalid filename".
    return IoErrorMessage(error, !path.empty() && detail::ContainingFolderExists(path));
}

}  // namespace vantrel
