// SPDX-License-Identifier: MIT
// PNG through libpng. A picture kept whole goes through libpng's simplified reading interface,
// which keeps libpng's longjmp inside libpng; one that is reduced is read row by row through
// its lower-level interface, so that it is never held whole. There libpng's errors arrive by
// longjmp: the frame that calls setjmp holds only plain data, and everything with a destructor
// lives in its caller.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"

#include "convert/Decoders.h"
#include "convert/Orientation.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {
namespace {

std::uint32_t Be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// libpng refuses a side past its limit as "Invalid IHDR data", as if the file were damaged: the
// header's size is checked first, so that a picture too large is called too large.
void CheckHeaderSize(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    // The signature (8 bytes), then IHDR's length and type, then its width and height.
    constexpr std::size_t kWidthAt = 16;
    constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
    if (bytes.size() < kWidthAt + 8 ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 12)) {
        return;
    }
    const std::uint32_t width = Be32(bytes, kWidthAt);
    const std::uint32_t height = Be32(bytes, kWidthAt + 4);
    if (width == 0 || height == 0) {
        return;  // libpng's own message says what is wrong
    }
    CheckPictureSize("PNG", width, height, maxPixels);
    if (width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX) {
        throw Error("The PNG picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; at most " + std::to_string(PNG_USER_WIDTH_MAX) +
                    " pixels a side can be read");
    }
}

}  // namespace

namespace {

std::uint32_t Be32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The orientation in the eXIf chunk, which comes before the pixel data; 1 without one.
int PngOrientation(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;
    while (bytes.size() >= at && bytes.size() - at >= 12) {
        const std::uint32_t length = Be32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - 12 || std::memcmp(type, "IDAT", 4) == 0) {
            break;
        }
        if (std::memcmp(type, "eXIf", 4) == 0) {
            return ExifOrientation(bytes.subspan(at + 8, length));
        }
        at += std::size_t{length} + 12;
    }
    return 1;
}

struct RowSource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    char message[200] = {};
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* source = static_cast<RowSource*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, source->bytes.data() + source->position, count);
    source->position += count;
}

[[noreturn]] void OnRowError(png_structp png, png_const_charp message) {
    auto* source = static_cast<RowSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void OnRowWarning(png_structp, png_const_charp) {}

enum class RowStep { Done, Damaged, Interlaced };

// Reads every row into `reducer` as 8-bit sRGB with straight alpha, the form the simplified
// interface gives; `row` is sized for one row.
RowStep ReadRows(png_structp png, png_infop info, RowReducer& reducer,
                 std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return RowStep::Damaged;
    }
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        return RowStep::Interlaced;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != row.size()) {
        png_error(png, "unexpected row size");
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        reducer.addRow(row.data());
    }
    png_read_end(png, nullptr);
    return RowStep::Done;
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Gives false for an interlaced picture, whose rows come in seven passes: it is read whole.
bool ReadReduced(std::span<const std::uint8_t> bytes, RowReducer& reducer, int width) {
    RowSource source{bytes, 0, {}};
    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnRowError, OnRowWarning);
    if (structs.png == nullptr || (structs.info = png_create_info_struct(structs.png)) == nullptr) {
        ThrowDamaged("PNG", "out of memory");
    }
    png_set_read_fn(structs.png, &source, ReadBytes);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    switch (ReadRows(structs.png, structs.info, reducer, row)) {
        case RowStep::Done:
            return true;
        case RowStep::Interlaced:
            return false;
        case RowStep::Damaged:
            break;
    }
    ThrowDamaged("PNG", source.message);
}

}  // namespace

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Frees libpng's state on every way out, thrown errors included.
    const auto release = [](png_image* p) { png_image_free(p); };
    const std::unique_ptr<png_image, decltype(release)> guard(&png, release);

    CheckHeaderSize(bytes, request.maxPixels);
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    CheckPictureSize("PNG", png.width, png.height, request.maxPixels);
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    const int orientation = PngOrientation(bytes);
    {
        RowReducer reducer(width, height, request.reducedSide);
        if (reducer.reduces() && ReadReduced(bytes, reducer, width)) {
            return {reducer.finish(), orientation, width, height};
        }
    }
    // 8-bit sRGB with straight alpha: palettes, grey, 16-bit channels and tRNS are expanded.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image = BlankImage(png.width, png.height);
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        ThrowDamaged("PNG", png.message);
    }
    RowReducer reducer(width, height, request.reducedSide);
    if (reducer.reduces()) {
        for (int y = 0; y < height; ++y) {
            reducer.addRow(image.rgba.data() +
                           static_cast<std::size_t>(y) * std::size_t(width) * 4);
        }
        image = reducer.finish();
    }
    return {std::move(image), orientation, width, height};
}

}  // namespace vantrel::convert::detail
