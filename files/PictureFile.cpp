// SPDX-License-Identifier: MIT
// Choosing a picture file's kind by its extension, reading it, and checking icons and metafiles
// far enough to tell a valid one from a broken one.
#include "files/PictureFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/LittleEndian.h"
#include "files/BmpCodec.h"

namespace vantrel {

namespace {

// Reinterprets the unsigned little-endian value as two's complement, so the word 0xFFFF reads as
// -1; metafile frame coordinates may be negative.
std::int16_t I16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(ReadLe16(bytes, at));
}

// The 32-bit counterpart of I16, used for the signed EMF bounds rectangle.
std::int32_t I32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadLe32(bytes, at));
}

// A size for display only: never negative and never beyond what an int holds.
int ClampedSize(std::int64_t size) {
    // A width of -3 gives 0, and 70000 gives 65535.
    return static_cast<int>(std::clamp<std::int64_t>(size, 0, 65535));
}

// Picks the invalid-file wording for a kind. Both metafile kinds share one message, and the return
// after the switch also covers any value outside the enum.
const char* InvalidMessage(PictureFileKind kind) {
    switch (kind) {
        case PictureFileKind::Bitmap:
            return kInvalidBitmapMessage;
        case PictureFileKind::Icon:
            return kInvalidIconMessage;
        case PictureFileKind::EnhancedMetafile:
        case PictureFileKind::Metafile:
            break;
    }
    return kInvalidMetafileMessage;
}

constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;

// Checks the icon directory and every image it lists, but decodes no pixels; the picture only
// carries the kind and the size of the first entry.
Picture DecodeIcon(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kIconDirSize) {
        throw Error(kStreamReadErrorMessage);
    }
    const std::uint16_t count = ReadLe16(bytes, 4);
    // The directory starts with a reserved 0, then type 1 (an icon), then the entry count; a count
    // of 0 is refused.
    if (ReadLe16(bytes, 0) != 0 || ReadLe16(bytes, 2) != 1 || count == 0) {
        throw Error(kInvalidIconMessage);
    }
    // With 2 entries the directory ends at 6 + 2 × 16 = 38, and no image may start before that.
    const std::size_t directoryEnd = kIconDirSize + std::size_t{count} * kIconEntrySize;
    if (bytes.size() < directoryEnd) {
        throw Error(kStreamReadErrorMessage);
    }
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kIconDirSize + i * kIconEntrySize;
        const std::uint32_t length = ReadLe32(bytes, entry + 8);
        const std::uint32_t offset = ReadLe32(bytes, entry + 12);
        // A length under 8 could not hold the PNG signature compared below, so it is refused
        // before any image bytes are read.
        if (length < sizeof kPngSignature || offset < directoryEnd) {
            throw Error(kInvalidIconMessage);
        }
        // Summed in 64 bits, so a large offset plus a large length cannot wrap past the size
        // check.
        if (std::uint64_t{offset} + length > bytes.size()) {
            throw Error(kStreamReadErrorMessage);
        }
        // Each image is a DIB with a 40-byte header, or a PNG.
        const auto image = bytes.subspan(offset, length);
        const bool png =
            std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin());
        // The length is at least 8 here, so the 4-byte header size can be read before the 40-byte
        // minimum is tested.
        if (!png && (ReadLe32(image, 0) != 40 || length < 40)) {
            throw Error(kInvalidIconMessage);
        }
    }
    // A width or height byte of 0 stands for 256.
    const int width = bytes[kIconDirSize] == 0 ? 256 : bytes[kIconDirSize];
    const int height = bytes[kIconDirSize + 1] == 0 ? 256 : bytes[kIconDirSize + 1];
    return Picture::foreign(GraphicKind::Icon, width, height);
}

constexpr std::size_t kEmfHeaderSize = 88;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Checks only the EMF header record; the records after it are not walked.
Picture DecodeEnhancedMetafile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kEmfHeaderSize) {
        throw Error(kStreamReadErrorMessage);
    }
    const std::uint32_t recordSize = ReadLe32(bytes, 4);
    const std::uint32_t fileSize = ReadLe32(bytes, 48);
    // The header must be record type 1 with the " EMF" signature at offset 40, a 4-byte-aligned
    // size of at least 88, and a file size of at least one header. Bytes past the stated file size
    // are ignored.
    if (ReadLe32(bytes, 0) != 1 || ReadLe32(bytes, 40) != kEmfSignature ||
        recordSize < kEmfHeaderSize || recordSize % 4 != 0 || fileSize < recordSize) {
        throw Error(kInvalidMetafileMessage);
    }
    if (fileSize > bytes.size()) {
        throw Error(kStreamReadErrorMessage);
    }
    // The bounds rectangle is inclusive, in device pixels.
    const std::int64_t width = std::int64_t{I32(bytes, 16)} - I32(bytes, 8) + 1;
    const std::int64_t height = std::int64_t{I32(bytes, 20)} - I32(bytes, 12) + 1;
    return Picture::foreign(GraphicKind::Metafile, ClampedSize(width), ClampedSize(height));
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kMetaHeaderSize = 18;

// Accepts a plain metafile header, optionally preceded by the 22-byte placeable header. Only the
// placeable header carries a size, so without it the picture is 0 × 0.
Picture DecodeMetafile(std::span<const std::uint8_t> bytes) {
    std::size_t header = 0;
    int width = 0;
    int height = 0;
    // A file shorter than 4 bytes cannot start with the key and is checked as a plain header,
    // which then fails the length test.
    if (bytes.size() >= 4 && ReadLe32(bytes, 0) == kPlaceableKey) {
        if (bytes.size() < kPlaceableHeaderSize) {
            throw Error(kInvalidMetafileMessage);
        }
        // The checksum is the XOR of the ten 16-bit words before it.
        std::uint16_t checksum = 0;
        for (std::size_t at = 0; at < 20; at += 2) {
            checksum = static_cast<std::uint16_t>(checksum ^ ReadLe16(bytes, at));
        }
        const std::uint16_t unitsPerInch = ReadLe16(bytes, 14);
        if (checksum != ReadLe16(bytes, 20) || unitsPerInch == 0) {
            throw Error(kInvalidMetafileMessage);
        }
        // Frame units are turned into 96-per-inch pixels; a frame from 0 to 1440 at 1440 units per
        // inch gives 1440 × 96 / 1440 = 96.
        width = ClampedSize(std::abs(I16(bytes, 10) - I16(bytes, 6)) * 96 / unitsPerInch);
        height = ClampedSize(std::abs(I16(bytes, 12) - I16(bytes, 8)) * 96 / unitsPerInch);
        header = kPlaceableHeaderSize;
    }
    if (bytes.size() < header + kMetaHeaderSize) {
        throw Error(kInvalidMetafileMessage);
    }
    const std::uint16_t type = ReadLe16(bytes, header);
    // The header states the file size in 16-bit words, so it is doubled to bytes in 64 bits.
    const std::uint64_t sizeInBytes = std::uint64_t{ReadLe32(bytes, header + 6)} * 2;
    // Type 1 or 2, a header size of 9 words (18 bytes), and a stated size that covers the header
    // and fits in the bytes given.
    if ((type != 1 && type != 2) || ReadLe16(bytes, header + 2) != kMetaHeaderSize / 2 ||
        sizeInBytes < kMetaHeaderSize || header + sizeInBytes > bytes.size()) {
        throw Error(kInvalidMetafileMessage);
    }
    return Picture::foreign(GraphicKind::Metafile, width, height);
}

}  // namespace

// Only '/' separates folders. "pics/logo.BMP" gives "BMP", "a.b/c" gives "", and a trailing dot
// gives "".
std::string PictureFileExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::optional<PictureFileKind> PictureFileKindFor(std::string_view extension) {
    // Lowers ASCII letters only, independent of the locale, so "BMP" and "Bmp" both match.
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "bmp") {
        return PictureFileKind::Bitmap;
    }
    if (lower == "ico") {
        return PictureFileKind::Icon;
    }
    if (lower == "emf") {
        return PictureFileKind::EnhancedMetafile;
    }
    if (lower == "wmf") {
        return PictureFileKind::Metafile;
    }
    return std::nullopt;
}

// Bitmaps are fully decoded; icons and metafiles are only validated and sized.
Picture DecodePictureFile(PictureFileKind kind, std::span<const std::uint8_t> bytes) {
    switch (kind) {
        case PictureFileKind::Bitmap:
            return DecodeBmp(bytes);
        case PictureFileKind::Icon:
            return DecodeIcon(bytes);
        case PictureFileKind::EnhancedMetafile:
            return DecodeEnhancedMetafile(bytes);
        case PictureFileKind::Metafile:
            break;
    }
    return DecodeMetafile(bytes);
}

// The kind comes from the extension alone, so a misnamed file fails in the decoder rather than
// here.
Picture LoadPictureFile(const std::string& path) {
    const std::string extension = PictureFileExtension(path);
    const std::optional<PictureFileKind> kind = PictureFileKindFor(extension);
    if (!kind) {
        throw Error("Unknown picture file extension (." + extension + ")");
    }
    const Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPictureFileBytes);
    if (!bytes) {
        const std::error_code cause = bytes.error().cause();
        // A file over kMaxPictureFileBytes is reported as an invalid picture of its kind, not as
        // an I/O fault.
        if (cause == SystemError(EFBIG)) {
            throw Error(ErrorKind::Picture, InvalidMessage(*kind), {}, cause);
        }
        // A file that shrank while being read gets the same stream read message as truncated
        // picture data.
        if (cause == FileError::ShortRead) {
            throw Error(ErrorKind::Io, kStreamReadErrorMessage, {}, cause);
        }
        throw Error(ErrorKind::Io, "Cannot open file " + path, cause.message(), cause);
    }
    return DecodePictureFile(*kind, *bytes);
}

void SaveBmpFile(const std::string& path, const Picture& picture) {
    // The whole BMP is encoded in memory before the replacing write starts.
    if (const Result<void> written = ReplaceFileContents(path, EncodeBmp(picture)); !written) {
        throw Error(ErrorKind::Io, "Cannot create file " + path, written.error().cause().message(),
                    written.error().cause());
    }
}

void PrepareBmpFile(const std::string& path, const Picture& picture, PendingReplacement& pending) {
    // Any error from pending.prepare is thrown as an I/O error naming the path, with the cause's
    // own wording as detail.
    if (const Result<void> prepared = pending.prepare(path, EncodeBmp(picture)); !prepared) {
        throw Error(ErrorKind::Io, "Cannot create file " + path, prepared.error().cause().message(),
                    prepared.error().cause());
    }
}

}  // namespace vantrel
