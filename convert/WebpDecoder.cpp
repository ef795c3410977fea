// WebP through libwebp: still pictures decode straight into the image, animated ones give their
// first frame through the demuxing library's frame compositor.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "convert/Decoders.h"

namespace vantrel::convert::detail {

namespace {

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

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

RgbaImage FirstFrame(std::span<const std::uint8_t> bytes, std::uint64_t width,
                     std::uint64_t height) {
    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0) {
        ThrowDamaged("WebP", "unsupported library version");
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info{};
    if (!decoder || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0) {
        ThrowDamaged("WebP", "bad animation");
    }
    if (info.canvas_width != width || info.canvas_height != height) {
        ThrowDamaged("WebP", "the animation's canvas does not match its header");
    }
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) == 0 || frame == nullptr) {
        ThrowDamaged("WebP", "bad first frame");
    }
    RgbaImage image = BlankImage(width, height);
    std::memcpy(image.rgba.data(), frame, image.rgba.size());
    return image;
}

}  // namespace

RgbaImage DecodeWebp(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    WebPBitstreamFeatures features{};
    if (const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
        status != VP8_STATUS_OK) {
        ThrowDamaged("WebP", StatusText(status));
    }
    const auto width = static_cast<std::uint64_t>(features.width < 0 ? 0 : features.width);
    const auto height = static_cast<std::uint64_t>(features.height < 0 ? 0 : features.height);
    CheckPictureSize("WebP", width, height, maxPixels);
    if (features.has_animation) {
        return FirstFrame(bytes, width, height);
    }
    RgbaImage image = BlankImage(width, height);
    if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(),
                           static_cast<int>(width * 4)) == nullptr) {
        ThrowDamaged("WebP", "bad bitstream");
    }
    return image;
}

}  // namespace vantrel::convert::detail
