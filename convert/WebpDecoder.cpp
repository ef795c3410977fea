// SPDX-License-Identifier: MIT
// WebP through libwebp, decoded straight at the reduced size by its own scaler. An animation's
// first frame is decoded alone and laid on a transparent canvas of that reduced size, so that
// a huge canvas around a small frame costs nothing.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "convert/Decoders.h"
#include "convert/Orientation.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {

namespace {

// A readable reason for each libwebp status; unknown codes share one text.
const char* StatusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "bad bitstream";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "unsupported feature";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the file ends early";
        default:
            return "unknown error";
    }
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// A still bitstream decoded to width × height (its own size, or smaller through libwebp's
// scaler) into `image`, which has that size.
void DecodeStill(std::span<const std::uint8_t> bytes, RgbaImage& image) {
    // WebPInitDecoderConfig fails when the headers and library disagree on version.
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        ThrowDamaged("WebP", "unsupported library version");
    }
    // Fills `config.input` with the bitstream's own size.
    if (const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
        status != VP8_STATUS_OK) {
        ThrowDamaged("WebP", StatusText(status));
    }
    // The scaler is switched on only when the target differs, so a same-size decode is unscaled.
    if (config.input.width != image.width || config.input.height != image.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = image.width;
        config.options.scaled_height = image.height;
    }
    config.output.colorspace = MODE_RGBA;
    // libwebp writes straight into `image`, `width × 4` bytes per row, within the buffer's size.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.rgba.data();
    config.output.u.RGBA.stride = image.width * 4;
    config.output.u.RGBA.size = image.rgba.size();
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    // Called before the status check so that it runs after failures too; the external buffer stays
    // with `image`.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        ThrowDamaged("WebP", StatusText(status));
    }
}

RgbaImage Blank(ReducedSize size) {
    return BlankImage(static_cast<std::uint64_t>(size.width),
                      static_cast<std::uint64_t>(size.height));
}

// The first frame on its canvas, both at the reduced size.
RgbaImage FirstFrame(WebPDemuxer* demux, int width, int height, ReducedSize size) {
    // libwebp numbers frames from 1.
    WebPIterator frame;
    if (WebPDemuxGetFrame(demux, 1, &frame) == 0) {
        ThrowDamaged("WebP", "bad first frame");
    }
    // The iterator is released on every exit, throws included.
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                         WebPDemuxReleaseIterator);
    // The header's canvas size is the only frame of reference, so the frame must lie wholly inside
    // it.
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
        frame.x_offset + frame.width > width || frame.y_offset + frame.height > height) {
        ThrowDamaged("WebP", "the first frame lies outside the canvas");
    }
    // The frame's edges on the reduced canvas.
    const auto place = [](int at, int from, int to) {
        return static_cast<int>(std::lround(double(at) * to / from));
    };
    // Left and top stay inside the reduced canvas, and right and bottom at least one past them, so
    // a frame that shrinks below a pixel still decodes into one pixel.
    const int left = std::min(place(frame.x_offset, width, size.width), size.width - 1);
    const int top = std::min(place(frame.y_offset, height, size.height), size.height - 1);
    const int right =
        std::clamp(place(frame.x_offset + frame.width, width, size.width), left + 1, size.width);
    const int bottom =
        std::clamp(place(frame.y_offset + frame.height, height, size.height), top + 1, size.height);
    RgbaImage pixels = Blank({right - left, bottom - top});
    DecodeStill({frame.fragment.bytes, frame.fragment.size}, pixels);
    // A frame covering the whole canvas is returned without a copy.
    if (left == 0 && top == 0 && pixels.width == size.width && pixels.height == size.height) {
        return pixels;
    }
    RgbaImage canvas = Blank(size);
    const auto rowBytes = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        // Each frame row replaces the canvas bytes at (left, top + y); no blending is done, and
        // pixels outside the frame keep Blank's values.
        std::memcpy(
            canvas.rgba.data() +
                (static_cast<std::size_t>(top + y) * std::size_t(size.width) + std::size_t(left)) *
                    4,
            pixels.rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return canvas;
}

}  // namespace

// Reads the header's features and checks its size before the demuxer or any decode runs. The
// reduced size is then computed, the EXIF chunk gives the orientation, and the picture is decoded
// straight at that size, either the still bitstream or an animation's first frame placed on its
// canvas.
DecodedPicture DecodeWebp(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    WebPBitstreamFeatures features{};
    if (const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
        status != VP8_STATUS_OK) {
        ThrowDamaged("WebP", StatusText(status));
    }
    // A negative size becomes 0 and is left to CheckPictureSize.
    const auto width = static_cast<std::uint64_t>(features.width < 0 ? 0 : features.width);
    const auto height = static_cast<std::uint64_t>(features.height < 0 ? 0 : features.height);
    CheckPictureSize("WebP", width, height, request.maxPixels);
    DecodedPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // Every decode below writes at this size, never at the full one.
    const ReducedSize size = ReducedSizeFor(picture.width, picture.height, request.reducedSide);
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    if (!demux) {
        ThrowDamaged("WebP", "bad container");
    }
    WebPChunkIterator exif;
    // Only the first EXIF chunk is read; without one the orientation keeps DecodedPicture's
    // default.
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &exif) != 0) {
        picture.orientation = ExifOrientation({exif.chunk.bytes, exif.chunk.size});
        WebPDemuxReleaseChunkIterator(&exif);
    }
    if (features.has_animation) {
        // FirstFrame scales frame offsets by the header's size, so the demuxer's canvas must agree
        // with it.
        if (WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH) != width ||
            WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT) != height) {
            ThrowDamaged("WebP", "the animation's canvas does not match its header");
        }
        picture.image = FirstFrame(demux.get(), picture.width, picture.height, size);
    } else {
        // A still picture is decoded as a whole into an image of the reduced size.
        picture.image = Blank(size);
        DecodeStill(bytes, picture.image);
    }
    return picture;
}

}  // namespace vantrel::convert::detail
