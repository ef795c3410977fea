// Test picture writers on libpng, libjpeg, giflib, libwebp and libtiff.
#include "PictureEncoders.h"

// jpeglib.h uses size_t and FILE without including their headers.
#include <cstddef>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace vantrel::convert::testing {

RgbaImage Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a) {
    RgbaImage image{width, height, {}};
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    }
    return image;
}

Bytes EncodePng(const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("PNG size");
    }
    Bytes bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("PNG write");
    }
    bytes.resize(size);
    return bytes;
}

Bytes EncodeJpeg(const RgbaImage& image, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour, so that small fixtures keep each pixel's own colour.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.rgba.data()) +
                       static_cast<std::size_t>(info.next_scanline) * image.width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

namespace {

int WriteGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

}  // namespace

Bytes EncodeGif(const RgbaImage& image, bool interlaced, bool extraFrame) {
    std::map<std::uint32_t, int> indexOf;
    std::vector<GifColorType> colors;
    std::vector<GifPixelType> pixels(image.pixelCount());
    constexpr int kTransparent = 255;
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        const std::uint8_t* p = image.rgba.data() + i * 4;
        if (p[3] == 0) {
            pixels[i] = kTransparent;
            continue;
        }
        const std::uint32_t key = p[0] | p[1] << 8 | p[2] << 16;
        auto [it, added] = indexOf.emplace(key, static_cast<int>(colors.size()));
        if (added) {
            colors.push_back({p[0], p[1], p[2]});
        }
        Check(it->second < kTransparent, "too many GIF colours");
        pixels[i] = static_cast<GifPixelType>(it->second);
    }
    colors.resize(256, GifColorType{0, 0, 0});
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteGif, &error);
    Check(gif != nullptr, "EGifOpen");
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    Check(EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK, "screen");
    GraphicsControlBlock control{};
    control.TransparentColor = kTransparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
              GIF_OK,
          "GCB");
    Check(EGifPutImageDesc(gif, 0, 0, image.width, image.height, interlaced, nullptr) == GIF_OK,
          "image");
    std::vector<int> rows;
    if (interlaced) {
        for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = first; y < image.height; y += step) {
                rows.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < image.height; ++y) {
            rows.push_back(y);
        }
    }
    for (const int y : rows) {
        Check(EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * image.width,
                          image.width) == GIF_OK,
              "line");
    }
    if (extraFrame) {
        GifColorType black[2] = {{0, 0, 0}, {0, 0, 0}};
        ColorMapObject* frameMap = GifMakeMapObject(2, black);
        const std::vector<GifPixelType> zeros(image.pixelCount(), 0);
        Check(EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, frameMap) == GIF_OK,
              "frame 2");
        GifFreeMapObject(frameMap);
        for (int y = 0; y < image.height; ++y) {
            Check(EGifPutLine(gif, const_cast<GifPixelType*>(zeros.data()), image.width) == GIF_OK,
                  "frame 2 line");
        }
    }
    Check(EGifCloseFile(gif, &error) == GIF_OK, "close");
    GifFreeMapObject(map);
    return bytes;
}

Bytes EncodeWebpLossless(const RgbaImage& image) {
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height,
                                                    image.width * 4, &output);
    Check(size > 0, "WebP");
    Bytes bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

Bytes EncodeTiff(const RgbaImage& image) {
    char path[] = "/tmp/vantrel-tiff-XXXXXX";
    const int fd = mkstemp(path);
    Check(fd >= 0, "temporary TIFF");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    Check(tiff != nullptr, "TIFFOpen");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        auto* row = const_cast<std::uint8_t*>(image.rgba.data()) +
                    static_cast<std::size_t>(y) * image.width * 4;
        Check(TIFFWriteScanline(tiff, row, static_cast<std::uint32_t>(y), 0) == 1, "TIFF row");
    }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    return bytes;
}

Bytes EncodeBmp32(const RgbaImage& image) {
    const auto put = [](Bytes& b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    const auto pixelBytes = static_cast<std::uint32_t>(image.pixelCount() * 4);
    Bytes bytes{'B', 'M'};
    put(bytes, 54 + pixelBytes, 4);
    put(bytes, 0, 4);
    put(bytes, 54, 4);
    put(bytes, 40, 4);
    put(bytes, static_cast<std::uint32_t>(image.width), 4);
    put(bytes, static_cast<std::uint32_t>(-image.height), 4);  // top-down rows
    put(bytes, 1, 2);
    put(bytes, 32, 2);
    for (int i = 0; i < 6; ++i) {
        put(bytes, 0, 4);
    }
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        const std::uint8_t* p = image.rgba.data() + i * 4;
        bytes.insert(bytes.end(), {p[2], p[1], p[0], 0});
    }
    return bytes;
}

}  // namespace vantrel::convert::testing
