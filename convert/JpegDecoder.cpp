// SPDX-License-Identifier: MIT
// JPEG through libjpeg(-turbo), decoded at the smallest DCT scale the request allows. Its errors
// arrive by longjmp; the frames that call setjmp hold only plain data, and everything with a
// destructor lives in the outermost one, so no destructor is skipped.
// jpeglib.h uses size_t and FILE without including their headers.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "convert/Decoders.h"
#include "convert/JpegDcScan.h"
#include "convert/Orientation.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {

namespace {

// Progressive files may hold any number of scans, each a pass over the whole picture; a real
// encoder writes a dozen or so, a hostile file thousands.
constexpr int kMaxScans = 256;
// A progressive picture keeps all its coefficients while its scans come in, two bytes a pixel
// for each full-size component; libjpeg is not let use more than this.
constexpr long kMaxLibraryMemory = 200L << 20;

struct JpegErrorManager {
    jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is also one to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool outOfMemory;
};

struct JpegProgress {
    jpeg_progress_mgr base;
    j_decompress_ptr info;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    errors->outOfMemory =
        info->err->msg_code == JERR_NO_BACKING_STORE || info->err->msg_code == JERR_OUT_OF_MEMORY;
    std::longjmp(errors->jump, 1);
}

// libjpeg goes on after damaged data ("premature end", "corrupt data") with a warning and grey
// or repeated blocks; such a picture is refused as damaged. Warnings about markers that do not
// touch the pixels pass, and trace messages are not shown.
void OnMessage(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && code != JWRN_ADOBE_XFORM && code != JWRN_JFIF_MAJOR) {
        OnError(info);
    }
}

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

int Orientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            return ExifOrientation({marker->data, marker->data_length});
        }
    }
    return 1;
}

// The coarsest of libjpeg's fast scales (1/8, 1/4, 1/2) that keeps the shorter side at `side`.
unsigned int ScaleDenominator(const jpeg_decompress_struct& info, int side) {
    const auto shorter = std::min(info.image_width, info.image_height);
    for (unsigned int denominator = 8; denominator > 1; denominator /= 2) {
        if (side > 0 && (shorter + denominator - 1) / denominator >= unsigned(side)) {
            return denominator;
        }
    }
    return 1;
}

// At 1/8 scale each block is its DC coefficient alone, and a progressive file sends every
// component's DC coefficients in its first scans: once a scan of AC coefficients begins,
// nothing after it changes the picture at this scale. Gives the last scan to show.
int ReadDcScans(jpeg_decompress_struct& info) {
    for (;;) {
        const int status = jpeg_consume_input(&info);
        if (status == JPEG_REACHED_EOI) {
            return info.input_scan_number;
        }
        if (status != JPEG_REACHED_SOS || info.Ss == 0) {
            continue;
        }
        bool allDc = true;
        for (int c = 0; c < info.num_components; ++c) {
            allDc = allDc && info.coef_bits[c][0] >= 0;
        }
        if (allDc) {
            return info.input_scan_number - 1;
        }
    }
}

// Everything between setjmp and the last libjpeg call; the reducer and the row are made through
// `reducer` and `row`, which live in the caller.
Step Decode(jpeg_decompress_struct& info, JpegErrorManager& errors,
            std::span<const std::uint8_t> bytes, const DecodeRequest& request,
            std::optional<RowReducer>& reducer, std::vector<std::uint8_t>& row,
            DecodedPicture& picture, std::string& sizeError) {
    if (setjmp(errors.jump) != 0) {
        return Step::Damaged;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    try {
        CheckPictureSize("JPEG", info.image_width, info.image_height, request.maxPixels);
    } catch (const Error& error) {
        sizeError = error.what();
        return Step::TooLarge;
    }
    picture.orientation = Orientation(info);
    picture.width = static_cast<int>(info.image_width);
    picture.height = static_cast<int>(info.image_height);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = ScaleDenominator(info, std::min(request.scaledSide, request.reducedSide));
    const bool dcOnly = info.scale_denom == 8 && jpeg_has_multiple_scans(&info);
    if (dcOnly) {
        const char* reason = "";
        switch (ReadFirstDcScan(info, row, reason)) {
            case DcScan::Read: {
                const int width = static_cast<int>((info.image_width + 7) / 8);
                const int height = static_cast<int>((info.image_height + 7) / 8);
                reducer.emplace(width, height, request.reducedSide);
                for (int y = 0; y < height; ++y) {
                    reducer->addRow(row.data() + std::size_t(y) * std::size_t(width) * 4);
                }
                return Step::Done;
            }
            case DcScan::Damaged:
                std::snprintf(errors.message, sizeof errors.message, "%s", reason);
                return Step::Damaged;
            case DcScan::NotHandled:
                break;
        }
    }
    info.buffered_image = dcOnly ? TRUE : FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_calc_output_dimensions(&info);
    reducer.emplace(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    request.reducedSide);
    row.resize(static_cast<std::size_t>(info.output_width) * 4);
    errors.outOfMemory = false;
    jpeg_start_decompress(&info);
    if (dcOnly) {
        jpeg_start_output(&info, ReadDcScans(info));
        // The later scans are not read, but a file cut among them is still refused.
        const auto* rest = info.src->next_input_byte;
        const auto* end = rest + info.src->bytes_in_buffer;
        const JOCTET marker[] = {0xFF, 0xD9};
        if (!jpeg_input_complete(&info) && std::search(rest, end, marker, marker + 2) == end) {
            std::snprintf(errors.message, sizeof errors.message, "premature end of JPEG file");
            return Step::Damaged;
        }
    }
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "the rows stop early");
            return Step::Damaged;
        }
        if (cmyk) {
            CmykToRgba(row.data(), info.output_width, inverted);
        }
        reducer->addRow(row.data());
    }
    if (!dcOnly) {
        jpeg_finish_decompress(&info);
    }
    return Step::Done;
}

}  // namespace

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    JpegProgress progress{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    std::optional<RowReducer> reducer;
    std::vector<std::uint8_t> row;
    DecodedPicture picture;
    std::string sizeError;
    // Read again after a longjmp into this frame, so kept in memory.
    volatile Step step = Step::Damaged;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = kMaxLibraryMemory;
        progress.base.progress_monitor = OnProgress;
        progress.info = &info;
        info.progress = &progress.base;
        step = Decode(info, errors, bytes, request, reducer, row, picture, sizeError);
    }
    jpeg_destroy_decompress(&info);
    if (step == Step::TooLarge) {
        throw Error(sizeError);
    }
    if (step == Step::Damaged) {
        if (errors.outOfMemory) {
            throw Error("The JPEG picture is " + std::to_string(picture.width) + " x " +
                        std::to_string(picture.height) + " pixels; it would take more than " +
                        std::to_string(kMaxLibraryMemory >> 20) + " MiB to read");
        }
        ThrowDamaged("JPEG", errors.message);
    }
    picture.image = reducer->finish();
    return picture;
}

}  // namespace vantrel::convert::detail
