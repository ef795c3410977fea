// SPDX-License-Identifier: MIT
// Chooses the decoder by the picture's signature; BMP is read by our own codec.
#include "convert/ReadPicture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/LittleEndian.h"
#include "convert/Decoders.h"
#include "convert/Orientation.h"
#include "convert/Reduce.h"
#include "files/BmpCodec.h"

namespace vantrel::convert {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature,
                std::size_t at = 0) {
    // The size test comes first, so memcmp never reads past a short input. "WEBP" at offset 8, for
    // example, needs at least 12 bytes.
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    // Any size other than 2 reads four bytes. Callers must make sure the field lies inside
    // `bytes`.
    return size == 2 ? ReadLe16(bytes, at) : ReadLe32(bytes, at);
}

// An uncompressed 24- or 32-bit BMP read a row at a time into `reducer`, without decoding the
// whole picture first; false, with nothing read, for any other BMP or one whose rows lie
// outside the file.
bool ReadPlainBmpRows(std::span<const std::uint8_t> bytes, RowReducer& reducer) {
    // 54 bytes is the 14-byte file header plus a 40-byte info header, so every field read below,
    // up to offset 34, lies inside `bytes`.
    if (bytes.size() < 54) {
        return false;
    }
    const std::uint32_t offset = Le(bytes, 10, 4);
    const std::uint32_t headerSize = Le(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(Le(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(Le(bytes, 22, 4));
    const std::uint32_t bits = Le(bytes, 28, 2);
    const std::uint32_t compression = Le(bytes, 30, 4);
    // Anything this fast path does not handle is left to the full decoder. INT32_MIN is refused
    // because its negation does not fit an int32.
    if (headerSize < 40 || width <= 0 || height == 0 || height == INT32_MIN ||
        (bits != 24 && bits != 32) || compression != 0) {
        return false;
    }
    const std::uint64_t rows =
        static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height);
    // Each stored row is padded to a multiple of four bytes. A width of 5 at 24 bits is 120 bits,
    // and (120 + 31) / 32 * 4 gives 16 bytes.
    const std::uint64_t stride =
        (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
    // `offset` is checked first so that bytes.size() - offset cannot wrap. All the pixel rows must
    // then fit in what follows `offset`.
    if (offset > bytes.size() || stride * rows > bytes.size() - offset) {
        return false;
    }
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t step = bits / 8;
    // One row buffer of four bytes a pixel is reused for every row.
    std::vector<std::uint8_t> row(columns * 4);
    for (std::uint64_t y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const std::uint64_t stored = height < 0 ? y : rows - 1 - y;
        const std::uint8_t* in = bytes.data() + offset + stored * stride;
        for (std::size_t x = 0; x < columns; ++x, in += step) {
            // Stored bytes come as B, G, R, and at 32 bits a fourth byte follows, which `step`
            // skips. They are reordered to R, G, B, and alpha is set to opaque.
            row[x * 4] = in[2];
            row[x * 4 + 1] = in[1];
            row[x * 4 + 2] = in[0];
            row[x * 4 + 3] = 0xFF;
        }
        reducer.addRow(row.data());
    }
    return true;
}

}  // namespace

std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes) {
    using namespace std::string_view_literals;
    // The first signature that matches wins. Input too short for every signature gives nullopt.
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) {
        return PictureFormat::Png;
    }
    if (StartsWith(bytes, "\xFF\xD8\xFF"sv)) {
        return PictureFormat::Jpeg;
    }
    if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) {
        return PictureFormat::Gif;
    }
    if (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBP"sv, 8)) {
        return PictureFormat::WebP;
    }
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    if (StartsWith(bytes, "II*\0"sv) || StartsWith(bytes, "MM\0*"sv) ||
        StartsWith(bytes, "II+\0"sv) || StartsWith(bytes, "MM\0+"sv)) {
        return PictureFormat::Tiff;
    }
    // BMP is recognised by two bytes only and is tested last.
    if (StartsWith(bytes, "BM"sv)) {
        return PictureFormat::Bmp;
    }
    return std::nullopt;
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Gif:
            return "GIF";
        case PictureFormat::Bmp:
            return "BMP";
        case PictureFormat::WebP:
            return "WebP";
        case PictureFormat::Tiff:
            return "TIFF";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

RgbaImage ReadPicture(PictureDecoderSource decoders, std::span<const std::uint8_t> bytes,
                      std::uint64_t maxPixels, PictureSize* size) {
    const std::optional<PictureFormat> format = DetectPictureFormat(bytes);
    if (!format) {
        throw Error("Not a picture that can be converted (PNG, JPEG, GIF, BMP, WebP or TIFF)");
    }
    // The request carries the pixel limit and both side limits to whichever decoder is chosen.
    const DecodeRequest request{maxPixels, kReducedSide, kScaledSide};
    DecodedPicture decoded;
    switch (*format) {
        case PictureFormat::Png:
            decoded = decoders().png(bytes, request);
            break;
        case PictureFormat::Jpeg:
            decoded = decoders().jpeg(bytes, request);
            break;
        case PictureFormat::Gif:
            decoded = decoders().gif(bytes, request);
            break;
        case PictureFormat::WebP:
            decoded = decoders().webp(bytes, request);
            break;
        case PictureFormat::Tiff:
            decoded = decoders().tiff(bytes, request);
            break;
        case PictureFormat::Bmp:
            decoded = detail::DecodeBmpPicture(bytes, request);
            break;
    }
    // Every decoder's result must have a positive size and exactly four bytes a pixel; otherwise
    // the error names the format.
    if (decoded.image.width <= 0 || decoded.image.height <= 0 ||
        decoded.image.rgba.size() != decoded.image.pixelCount() * 4) {
        throw Error(std::string("The ") + PictureFormatName(*format) + " picture has no pixels");
    }
    // decoded.width and decoded.height are the picture's own size before orientation, even when
    // the image was read reduced. When the orientation swaps the sides they are exchanged, so a
    // 4000 × 3000 picture is reported as 3000 × 4000.
    const bool swaps = SwapsSides(decoded.orientation);
    const PictureSize own{swaps ? decoded.height : decoded.width,
                          swaps ? decoded.width : decoded.height};
    if (size != nullptr) {
        *size = own;
    }
    // The image is moved into Upright, and `decoded.image` is not used afterwards.
    RgbaImage upright = Upright(std::move(decoded.image), decoded.orientation);
    // A size that differs from the picture's own means the image was read reduced. The original
    // size is then recorded so that the logo keeps that aspect ratio.
    if (upright.width != own.width || upright.height != own.height) {
        upright.pictureWidth = own.width;
        upright.pictureHeight = own.height;
    }
    return upright;
}

RgbaImage ReadPictureFile(PictureDecoderSource decoders, const std::string& path,
                          PictureSize* size) {
    const Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPictureFileBytes);
    if (!bytes) {
        // An EFBIG cause is reported with the limit in whole MiB (the shift by 20 rounds down).
        // Any other failure keeps its own message.
        const std::string reason =
            bytes.error().cause() == SystemError(EFBIG)
                ? "the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB"
                : bytes.error().what();
        throw Error("Cannot read " + path + ": " + reason);
    }
    return ReadPicture(decoders, *bytes, kMaxPicturePixels, size);
}

namespace detail {

// The header's size is checked before any decoding. A reducible, uncompressed 24- or 32-bit BMP is
// then streamed row by row, and any other BMP is decoded whole and fed to a RowReducer.
DecodedPicture DecodeBmpPicture(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    const std::uint64_t maxPixels = request.maxPixels;
    // The size is checked here too, so that a large BMP gets the converter's limit and message
    // rather than the window's.
    if (bytes.size() >= 26) {
        const std::uint32_t headerSize = Le(bytes, 14, 4);
        // A 12-byte header holds 16-bit width and height at offsets 18 and 20. A header of 40
        // bytes or more holds signed 32-bit fields at 18 and 22.
        if (headerSize == 12) {
            CheckPictureSize("BMP", Le(bytes, 18, 2), Le(bytes, 20, 2), maxPixels);
        } else if (headerSize >= 40) {
            const auto height = static_cast<std::int32_t>(Le(bytes, 22, 4));
            // A negative (top-down) height becomes its magnitude in 64 bits, which works even for
            // INT32_MIN: 0 − (2^64 − 2^31) wraps to 2^31.
            const std::uint64_t rows =
                height < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{height})
                           : static_cast<std::uint64_t>(height);
            // A negative width is passed as 0, not as a huge unsigned value.
            CheckPictureSize("BMP",
                             static_cast<std::int32_t>(Le(bytes, 18, 4)) < 0 ? 0 : Le(bytes, 18, 4),
                             rows, maxPixels);
        }
    }
    if (bytes.size() >= 26) {
        const auto height = static_cast<std::int32_t>(Le(bytes, 22, 4));
        const int width = static_cast<std::int32_t>(Le(bytes, 18, 4));
        // INT32_MIN is kept as it is, so the test below rejects it instead of overflowing on
        // negation.
        const int rows = height < 0 && height != INT32_MIN ? -height : height;
        if (Le(bytes, 14, 4) >= 40 && width > 0 && rows > 0) {
            // This reducer only tells whether the picture needs reducing. If it does not, or if
            // ReadPlainBmpRows refuses the file (having added no rows), the reducer is discarded
            // and the full decode below runs.
            RowReducer reducer(width, rows, request.reducedSide);
            if (reducer.reduces() && ReadPlainBmpRows(bytes, reducer)) {
                return {reducer.finish(), 1, width, rows};
            }
        }
    }
    // Damage gets the same kind of message as in the other formats.
    Picture picture;
    try {
        // Any Error from DecodeBmp is rethrown through ThrowDamaged with the BMP label.
        picture = DecodeBmp(bytes);
    } catch (const Error& error) {
        ThrowDamaged("BMP", error.what());
    }
    // The size is checked again after decoding. This covers files the early check skipped: those
    // under 26 bytes, or with header sizes other than 12 or at least 40.
    CheckPictureSize("BMP", static_cast<std::uint64_t>(std::max(0, picture.width())),
                     static_cast<std::uint64_t>(std::max(0, picture.height())), maxPixels);
    const std::vector<Color>& pixels = picture.pixels();
    RowReducer reducer(picture.width(), picture.height(), request.reducedSide);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()) * 4);
    for (std::size_t y = 0, i = 0; y < static_cast<std::size_t>(picture.height()); ++y) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width()); ++x, ++i) {
            // Pixels beyond the end of pixels() read as Color{}, which the shifts below turn into
            // 0, 0, 0.
            const Color pixel = i < pixels.size() ? pixels[i] : Color{};
            // Colours hold red in the low byte, then green and blue. The result is made opaque.
            row[x * 4] = static_cast<std::uint8_t>(pixel);
            row[x * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[x * 4 + 2] = static_cast<std::uint8_t>(pixel >> 16);
            row[x * 4 + 3] = 0xFF;
        }
        reducer.addRow(row.data());
    }
    return {reducer.finish(), 1, picture.width(), picture.height()};
}

}  // namespace detail

}  // namespace vantrel::convert
