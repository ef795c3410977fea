// JPEG through libjpeg(-turbo). Its errors arrive by longjmp; the frame that calls setjmp holds
// only plain data, and everything with a destructor lives in the caller, so no destructor is
// skipped.
// jpeglib.h uses size_t and FILE without including their headers.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <string>

#include "base/Error.h"
#include "convert/Decoders.h"

namespace vantrel::convert::detail {

namespace {

// Progressive files may hold any number of scans, each a pass over the whole picture; a real
// encoder writes a dozen or so, a hostile file thousands.
constexpr int kMaxScans = 256;

struct JpegErrorManager {
    jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is also one to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    jpeg_progress_mgr base;
    j_decompress_ptr info;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a corrupt byte here and there) are not worth a message on stderr.
void OnMessage(j_common_ptr, int) {}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->is_decompressor && decompress->input_scan_number > kMaxScans) {
        auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
        std::longjmp(errors->jump, 1);
    }
}

enum class Step { Done, Damaged, TooLarge };

// Adobe's CMYK JPEGs store inverted ink amounts; others store them plainly.
void CmykToRgba(std::uint8_t* row, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x) {
        std::uint8_t* p = row + x * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        p[0] = static_cast<std::uint8_t>(c * k / 255);
        p[1] = static_cast<std::uint8_t>(m * k / 255);
        p[2] = static_cast<std::uint8_t>(y * k / 255);
        p[3] = 0xFF;
    }
}

// Everything between setjmp and the last libjpeg call; `image` is sized through `allocate`,
// which runs outside libjpeg's calls.
Step Decode(jpeg_decompress_struct& info, JpegErrorManager& errors,
            std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, RgbaImage& image,
            std::string& sizeError) {
    if (setjmp(errors.jump) != 0) {
        return Step::Damaged;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    try {
        CheckPictureSize("JPEG", info.output_width, info.output_height, maxPixels);
        image = BlankImage(info.output_width, info.output_height);
    } catch (const Error& error) {
        sizeError = error.what();
        return Step::TooLarge;
    }
    jpeg_start_decompress(&info);
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgba.data() +
                       static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            CmykToRgba(row, info.output_width, inverted);
        }
    }
    jpeg_finish_decompress(&info);
    return Step::Done;
}

}  // namespace

RgbaImage DecodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    JpegProgress progress{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    RgbaImage image;
    std::string sizeError;
    // Read again after a longjmp into this frame, so kept in memory.
    volatile Step step = Step::Damaged;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        progress.base.progress_monitor = OnProgress;
        progress.info = &info;
        info.progress = &progress.base;
        step = Decode(info, errors, bytes, maxPixels, image, sizeError);
    }
    jpeg_destroy_decompress(&info);
    if (step == Step::TooLarge) {
        throw Error(sizeError);
    }
    if (step == Step::Damaged) {
        ThrowDamaged("JPEG", errors.message);
    }
    return image;
}

}  // namespace vantrel::convert::detail
