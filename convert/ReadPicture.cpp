// Chooses the decoder by the picture's signature; BMP is read by our own codec.
#include "convert/ReadPicture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/LittleEndian.h"
#include "convert/Decoders.h"
#include "files/BmpCodec.h"

namespace vantrel::convert {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature,
                std::size_t at = 0) {
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    return size == 2 ? ReadLe16(bytes, at) : ReadLe32(bytes, at);
}

}  // namespace

std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes) {
    using namespace std::string_view_literals;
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
    return "?";
}

RgbaImage ReadPicture(PictureDecoderSource decoders, std::span<const std::uint8_t> bytes,
                      std::uint64_t maxPixels) {
    const std::optional<PictureFormat> format = DetectPictureFormat(bytes);
    if (!format) {
        throw Error("Not a picture that can be converted (PNG, JPEG, GIF, BMP, WebP or TIFF)");
    }
    switch (*format) {
        case PictureFormat::Png:
            return decoders().png(bytes, maxPixels);
        case PictureFormat::Jpeg:
            return decoders().jpeg(bytes, maxPixels);
        case PictureFormat::Gif:
            return decoders().gif(bytes, maxPixels);
        case PictureFormat::WebP:
            return decoders().webp(bytes, maxPixels);
        case PictureFormat::Tiff:
            return decoders().tiff(bytes, maxPixels);
        case PictureFormat::Bmp:
            break;
    }
    return detail::DecodeBmpPicture(bytes, maxPixels);
}

RgbaImage ReadPictureFile(PictureDecoderSource decoders, const std::string& path) {
    const Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPictureFileBytes);
    if (!bytes) {
        const std::string reason = bytes.error().cause() == SystemError(EFBIG)
                                       ? "the file is larger than 256 MiB"
                                       : bytes.error().what();
        throw Error("Cannot read " + path + ": " + reason);
    }
    return ReadPicture(decoders, *bytes);
}

namespace detail {

RgbaImage DecodeBmpPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    // The size is checked here too, so that a large BMP gets the converter's limit and message
    // rather than the window's.
    if (bytes.size() >= 26) {
        const std::uint32_t headerSize = Le(bytes, 14, 4);
        if (headerSize == 12) {
            CheckPictureSize("BMP", Le(bytes, 18, 2), Le(bytes, 20, 2), maxPixels);
        } else if (headerSize >= 40) {
            const auto height = static_cast<std::int32_t>(Le(bytes, 22, 4));
            const std::uint64_t rows =
                height < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{height})
                           : static_cast<std::uint64_t>(height);
            CheckPictureSize("BMP",
                             static_cast<std::int32_t>(Le(bytes, 18, 4)) < 0 ? 0 : Le(bytes, 18, 4),
                             rows, maxPixels);
        }
    }
    const Picture picture = DecodeBmp(bytes);
    CheckPictureSize("BMP", static_cast<std::uint64_t>(std::max(0, picture.width())),
                     static_cast<std::uint64_t>(std::max(0, picture.height())), maxPixels);
    RgbaImage image = BlankImage(static_cast<std::uint64_t>(picture.width()),
                                 static_cast<std::uint64_t>(picture.height()));
    const std::vector<Color>& pixels = picture.pixels();
    for (std::size_t i = 0; i < pixels.size() && i < image.pixelCount(); ++i) {
        image.rgba[i * 4] = static_cast<std::uint8_t>(pixels[i]);
        image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i] >> 16);
        image.rgba[i * 4 + 3] = 0xFF;
    }
    return image;
}

}  // namespace detail

}  // namespace vantrel::convert
