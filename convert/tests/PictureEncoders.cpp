// SPDX-License-Identifier: MIT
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
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <stdexcept>

namespace vantrel::convert::testing {

// Appends one r, g, b, a quadruple for each of the image.pixelCount() pixels, so every pixel is
// the same.
RgbaImage Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a) {
    RgbaImage image{width, height, {}};
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    }
    return image;
}

// Builds a 26-byte little-endian TIFF structure. It holds "II" and 42, a directory at offset 8,
// and one 12-byte entry for tag 0x0112 of type 3 (SHORT) with count 1 and the orientation in its
// value field. A next-directory offset of 0 ends it. The orientation is truncated to one byte.
Bytes ExifWithOrientation(int orientation) {
    return {'I',
            'I',
            '*',
            0,
            8,
            0,
            0,
            0,
            1,
            0,
            0x12,
            0x01,
            3,
            0,
            1,
            0,
            0,
            0,
            static_cast<std::uint8_t>(orientation),
            0,
            0,
            0,
            0,
            0,
            0,
            0};
}

namespace {

// Big-endian, as PNG chunk lengths and CRCs need.
void PutBe32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Little-endian, as RIFF sizes need.
void PutLe32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// An eXIf chunk put after IHDR, which always comes first and is 25 bytes long.
Bytes WithPngExif(const Bytes& png, int orientation) {
    const Bytes exif = ExifWithOrientation(orientation);
    Bytes chunk;
    // A PNG chunk's length counts only its data, here the 26 EXIF bytes.
    PutBe32(chunk, static_cast<std::uint32_t>(exif.size()));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), exif.begin(), exif.end());
    // The CRC covers the type and the data but not the length, hence the start at chunk.data() +
    // 4.
    PutBe32(chunk, static_cast<std::uint32_t>(
                       crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    // 33 is the 8-byte signature plus IHDR's 25 bytes (length, type, 13 bytes of data and CRC).
    // The new chunk goes right after them.
    Bytes out(png.begin(), png.begin() + 33);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

}  // namespace

Bytes EncodePng(const RgbaImage& image, int orientation) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only stores the size needed. A row stride of 0 means
    // rows packed at width × 4 bytes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("PNG size");
    }
    Bytes bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("PNG write");
    }
    bytes.resize(size);
    // Orientation 1 leaves the PNG as libpng wrote it; any other value inserts an eXIf chunk.
    return orientation == 1 ? bytes : WithPngExif(bytes, orientation);
}

Bytes EncodeJpeg(const RgbaImage& image, int quality, int orientation, bool progressive,
                 bool subsampled, int restartRows) {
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
    // JCS_EXT_RGBA reads four bytes a pixel but encodes only colour, so alpha does not reach the
    // file.
    info.in_color_space = JCS_EXT_RGBA;
    // Must follow in_color_space, which it reads, and precede the quality, sampling, restart and
    // progression settings, which it would reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour, so that small fixtures keep each pixel's own colour.
    for (int c = 0; c < info.num_components; ++c) {
        // When subsampled, luma is 2 × 2 and chroma 1 × 1, which is 4:2:0. Otherwise every
        // component is 1 × 1.
        info.comp_info[c].h_samp_factor = subsampled && c == 0 ? 2 : 1;
        info.comp_info[c].v_samp_factor = subsampled && c == 0 ? 2 : 1;
    }
    // Places a restart marker every restartRows MCU rows; 0 writes none.
    info.restart_in_rows = restartRows;
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // Markers must be written after jpeg_start_compress and before the first scanline. The APP1
    // payload is "Exif", two zero bytes, then the TIFF structure.
    if (orientation != 1) {
        Bytes exif{'E', 'x', 'i', 'f', 0, 0};
        const Bytes tiff = ExifWithOrientation(orientation);
        exif.insert(exif.end(), tiff.begin(), tiff.end());
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    while (info.next_scanline < info.image_height) {
        // Points at row next_scanline of the image's own buffer, at width × 4 bytes a row. The
        // const_cast is there because the API takes a non-const row pointer.
        JSAMPROW row = const_cast<JSAMPROW>(image.rgba.data()) +
                       static_cast<std::size_t>(info.next_scanline) * image.width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer came through jpeg_mem_dest, so it is released with free after the copy.
    Bytes bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

namespace {

// giflib's output callback. It appends to the Bytes passed to EGifOpen as user data and returns
// length to report every byte as written.
int WriteGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

// Throws with the given label when a step fails, so a fixture is never built from a partial file.
void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

}  // namespace

// Builds one global palette from the distinct colours of pixels whose alpha is not 0, in order of
// first appearance. Pixels with alpha 0 take index 255, which is marked transparent; partial alpha
// counts as opaque.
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
        // Packs r, g and b into one 24-bit key; alpha is not part of it.
        const std::uint32_t key = p[0] | p[1] << 8 | p[2] << 16;
        auto [it, added] = indexOf.emplace(key, static_cast<int>(colors.size()));
        if (added) {
            colors.push_back({p[0], p[1], p[2]});
        }
        // Index 255 is kept for transparency, so a 256th distinct colour throws.
        Check(it->second < kTransparent, "too many GIF colours");
        pixels[i] = static_cast<GifPixelType>(it->second);
    }
    // Padding to 256 entries matches the 8-bit colour resolution given to the screen descriptor.
    colors.resize(256, GifColorType{0, 0, 0});
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteGif, &error);
    Check(gif != nullptr, "EGifOpen");
    // The graphics control extension written below needs GIF89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    Check(EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK, "screen");
    GraphicsControlBlock control{};
    // Makes index 255 transparent; the other control fields stay 0.
    control.TransparentColor = kTransparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
              GIF_OK,
          "GCB");
    // The image covers the whole screen, uses the global map and carries the interlace flag.
    Check(EGifPutImageDesc(gif, 0, 0, image.width, image.height, interlaced, nullptr) == GIF_OK,
          "image");
    std::vector<int> rows;
    if (interlaced) {
        // EGifPutLine takes rows in file order, so an interlaced image gets them pass by pass:
        // every 8th from 0, every 8th from 4, every 4th from 2, then every 2nd from 1. A height of
        // 12 gives 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9, 11.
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
    // Adds a second frame, all index 0 of a two-colour black local map, with no control extension
    // before it.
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
    // The global map is freed only after the file is closed.
    GifFreeMapObject(map);
    return bytes;
}

Bytes EncodeWebpLossless(const RgbaImage& image, int orientation) {
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height,
                                                    image.width * 4, &output);
    // The encoder returns 0 on failure. A result no longer than the 12-byte RIFF header holds no
    // picture.
    Check(size > 12, "WebP");
    Bytes bytes(output, output + size);
    WebPFree(output);
    if (orientation == 1) {
        return bytes;
    }
    // The extended form: a VP8X chunk saying there is EXIF data (and alpha), the picture's own
    // chunk, then the EXIF chunk.
    Bytes body{'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    PutLe32(body, 10);
    // Flags 0x18 set the EXIF bit (0x08) and the alpha bit (0x10). Three reserved zero bytes
    // follow.
    body.insert(body.end(), {0x18, 0, 0, 0});
    // Canvas width and height minus one, in 24 bits little-endian: a 64-wide picture stores 63, 0,
    // 0.
    for (const int side : {image.width - 1, image.height - 1}) {
        body.insert(body.end(),
                    {static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side >> 8),
                     static_cast<std::uint8_t>(side >> 16)});
    }
    // Copies the encoder's VP8L chunk, tag and size included, leaving out its 12-byte RIFF header.
    body.insert(body.end(), bytes.begin() + 12, bytes.end());
    const Bytes exif = ExifWithOrientation(orientation);
    body.insert(body.end(), {'E', 'X', 'I', 'F'});
    // The EXIF data is 26 bytes, an even size, so no padding byte follows.
    PutLe32(body, static_cast<std::uint32_t>(exif.size()));
    body.insert(body.end(), exif.begin(), exif.end());
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size counts every byte after itself, from "WEBP" on.
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// libtiff writes to a file here, so the picture goes through a temporary one. mkstemp creates it
// under a unique name, its descriptor is closed, and TIFFOpen reopens it by path. All rows form
// one strip, and the orientation tag is stored as given.
Bytes EncodeTiff(const RgbaImage& image, int orientation, int compression) {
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
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        auto* row = const_cast<std::uint8_t*>(image.rgba.data()) +
                    static_cast<std::size_t>(y) * image.width * 4;
        // TIFFWriteScanline returns 1 on success.
        Check(TIFFWriteScanline(tiff, row, static_cast<std::uint32_t>(y), 0) == 1, "TIFF row");
    }
    TIFFClose(tiff);
    // Reads the finished file back whole, then removes it.
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    return bytes;
}

// Maps each distinct RGB colour to an 8-bit index in order of first appearance, ignoring alpha,
// and writes the indexes behind a 16-bit colour map. rowsPerStrip sets how many rows share a
// strip: 12 rows at 5 a strip give three strips.
Bytes EncodePaletteTiff(const RgbaImage& image, int orientation, int rowsPerStrip) {
    std::map<std::uint32_t, std::uint8_t> indexes;
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        const std::uint8_t* p = image.rgba.data() + i * 4;
        const std::uint32_t colour = p[0] << 16 | p[1] << 8 | p[2];
        // The new index is the map's size before insertion: 0 for the first colour, 255 for the
        // 256th.
        auto [it, added] = indexes.emplace(colour, static_cast<std::uint8_t>(indexes.size()));
        // A 257th colour leaves 257 entries in the map and throws.
        Check(indexes.size() <= 256, "too many TIFF colours");
        if (added) {
            // Multiplying by 257 widens each 8-bit channel to the colour map's 16-bit range, so
            // 255 becomes 65535.
            red[it->second] = p[0] * 257;
            green[it->second] = p[1] * 257;
            blue[it->second] = p[2] * 257;
        }
        pixels.push_back(it->second);
    }
    char path[] = "/tmp/vantrel-tiff-XXXXXX";
    const int fd = mkstemp(path);
    Check(fd >= 0, "temporary TIFF");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    Check(tiff != nullptr, "TIFFOpen");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // An 8-bit palette needs 2^8 = 256 entries in each of the three arrays; unused entries stay 0.
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip));
    for (int y = 0; y < image.height; ++y) {
        Check(TIFFWriteScanline(tiff, pixels.data() + static_cast<std::size_t>(y) * image.width,
                                static_cast<std::uint32_t>(y), 0) == 1,
              "TIFF row");
    }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    return bytes;
}

// Writes an uncompressed 32-bit BMP: the 54-byte header, then each pixel as blue, green, red and a
// 0 byte. At width × 4 bytes a row, no padding is needed.
Bytes EncodeBmp32(const RgbaImage& image) {
    const auto put = [](Bytes& b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    // A 64 × 64 picture gives 16,384 pixel bytes and a file of 16,438.
    const auto pixelBytes = static_cast<std::uint32_t>(image.pixelCount() * 4);
    Bytes bytes{'B', 'M'};
    put(bytes, 54 + pixelBytes, 4);
    put(bytes, 0, 4);
    put(bytes, 54, 4);
    put(bytes, 40, 4);
    put(bytes, static_cast<std::uint32_t>(image.width), 4);
    // Negating before the conversion stores the height as a negative 32-bit value.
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

namespace vantrel::convert::testing {

namespace {

// Noise, so that compressed pixel data is long enough to damage in its middle.
RgbaImage Noise(int width, int height) {
    // A fixed-seed linear congruential generator, so the same size always gives the same picture.
    // Bits 16 to 23 of each state become a colour byte, and every fourth byte is an alpha of 255.
    RgbaImage image{width, height, {}};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < image.pixelCount() * 4; ++i) {
        state = state * 1103515245 + 12345;
        image.rgba.push_back(i % 4 == 3 ? 255 : static_cast<std::uint8_t>(state >> 16));
    }
    return image;
}

// Shortens the data to size; a size beyond the data leaves it unchanged.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// Returns the offset of the pattern's first occurrence, and throws when there is none so that
// nothing is damaged at a wrong place.
std::size_t Find(const Bytes& bytes, std::initializer_list<std::uint8_t> pattern) {
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    Check(at != bytes.end(), "pattern");
    return static_cast<std::size_t>(at - bytes.begin());
}

// Garbage over `count` bytes from `from`, no marker among them.
Bytes Scrambled(Bytes bytes, std::size_t from, std::size_t count) {
    std::uint32_t state = 99;
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        state = state * 1103515245 + 12345;
        // % 0xFF gives 0 to 254 and never 0xFF, so no byte in the range can begin a JPEG marker.
        // The range stops at the data's end.
        bytes[i] = static_cast<std::uint8_t>((state >> 16) % 0xFF);
    }
    return bytes;
}

// The end of a JPEG's first scan header.
std::size_t AfterScanHeader(const Bytes& jpeg) {
    const std::size_t sos = Find(jpeg, {0xFF, 0xDA});
    // The length is big-endian and counts its own two bytes. A 3-component scan header of length
    // 12 ends 14 bytes after the marker's first byte.
    return sos + 2 + (std::size_t{jpeg[sos + 2]} << 8 | jpeg[sos + 3]);
}

// A JPEG's frame header claiming 8000 × 8000, the file cut after its scan header.
Bytes HugeJpegHeader(const Bytes& jpeg, std::uint8_t frameMarker) {
    // Keeps 8 bytes of entropy-coded data after the scan header, then patches the frame size.
    Bytes bytes = Cut(jpeg, AfterScanHeader(jpeg) + 8);
    const std::size_t sof = Find(bytes, {0xFF, frameMarker});
    // Height is at sof + 5 and width at sof + 7, each big-endian.
    for (const std::size_t at : {sof + 5, sof + 7}) {
        bytes[at] = 8000 >> 8;
        bytes[at + 1] = 8000 & 0xFF;
    }
    return bytes;
}

// The value of a TIFF's one-value tag in its first directory, set to `value`.
Bytes WithTiffTag(Bytes tiff, std::uint16_t tag, std::uint32_t value) {
    // Reads size bytes at `at` as a little-endian number, the byte order this function assumes.
    const auto le = [&](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) {
            v = v << 8 | tiff[at + static_cast<std::size_t>(i)];
        }
        return v;
    };
    // Bytes 4 to 7 hold the offset of the first directory.
    const std::size_t directory = le(4, 4);
    // A directory is a 2-byte entry count followed by 12-byte entries: tag, type, count and value.
    for (std::size_t i = 0, n = le(directory, 2); i < n; ++i) {
        const std::size_t entry = directory + 2 + i * 12;
        if (le(entry, 2) == tag) {
            // Type 3 (SHORT) values take 2 bytes; anything else is written as 4. Either fits
            // inline at entry + 8 for a one-value tag.
            const int size = le(entry + 2, 2) == 3 ? 2 : 4;
            for (int b = 0; b < size; ++b) {
                tiff[entry + 8 + static_cast<std::size_t>(b)] =
                    static_cast<std::uint8_t>(value >> (8 * b));
            }
            return tiff;
        }
    }
    throw std::runtime_error("no such TIFF tag");
}

}  // namespace

std::vector<DamagedPicture> DamagedPictures() {
    // Each source is encoded once. Cut, Scrambled and WithTiffTag take their bytes by value, so
    // each case damages its own copy.
    const RgbaImage noise = Noise(64, 64);
    const Bytes png = EncodePng(noise);
    // Large enough to be read row by row into a reduced picture.
    const Bytes largePng = EncodePng(Noise(400, 400));
    const Bytes jpeg = EncodeJpeg(noise, 90);
    const Bytes progressive = EncodeJpeg(noise, 90, 1, true);
    const Bytes gif = EncodeGif(Noise(12, 12));
    const Bytes webp = EncodeWebpLossless(noise);
    const Bytes tiff = EncodeTiff(noise);
    const Bytes deflated = EncodeTiff(noise, 1, COMPRESSION_ADOBE_DEFLATE);
    // Large enough to be read at 1/8 scale from its first scan alone.
    const Bytes large = EncodeJpeg(Noise(800, 800), 90, 1, true);
    // Searches from the end of the first scan header, so the offset found is relative and the
    // header end is added back.
    const std::size_t secondScan =
        Find(Bytes(large.begin() + std::ptrdiff_t(AfterScanHeader(large)), large.end()),
             {0xFF, 0xDA}) +
        AfterScanHeader(large);
    // This is the offset of the IDAT type; 100 bytes further on lies compressed pixel data.
    const std::size_t idat = Find(png, {'I', 'D', 'A', 'T'});
    const std::size_t scan = AfterScanHeader(jpeg);
    std::uint32_t stripBytes = 0;
    {
        // Libtiff writes the strip right after the 8-byte header.
        const std::size_t directory = deflated[4] | deflated[5] << 8 | deflated[6] << 16;
        stripBytes = static_cast<std::uint32_t>(directory - 8);
    }
    // The deflate strip is scrambled from byte 20, 12 bytes into it, over half its length. The cut
    // case keeps all the data but halves StripByteCounts. bmp_cut keeps the 54-byte header and
    // 3,946 of the 16,384 pixel bytes.
    return {
        {"png_cut", Cut(png, png.size() * 2 / 3)},
        {"png_garbage_in_pixels", Scrambled(png, idat + 100, 200)},
        {"large_png_cut", Cut(largePng, largePng.size() * 2 / 3)},
        {"large_png_garbage_in_pixels", Scrambled(largePng, largePng.size() / 2, 200)},
        {"jpeg_cut_after_scan_header", Cut(jpeg, scan + 4)},
        {"jpeg_cut_in_scan", Cut(jpeg, scan + (jpeg.size() - scan) / 2)},
        {"jpeg_garbage_in_scan", Scrambled(jpeg, scan + 300, 400)},
        {"jpeg_huge_header", HugeJpegHeader(jpeg, 0xC0)},
        {"progressive_jpeg_cut", Cut(progressive, progressive.size() * 2 / 3)},
        {"progressive_jpeg_huge_header", HugeJpegHeader(progressive, 0xC2)},
        {"large_progressive_jpeg_cut_in_its_first_scan", Cut(large, secondScan / 2)},
        {"large_progressive_jpeg_garbage_in_its_first_scan",
         Scrambled(large, AfterScanHeader(large) + 500, 300)},
        {"large_progressive_jpeg_cut_after_its_first_scan", Cut(large, large.size() * 2 / 3)},
        {"gif_cut", Cut(gif, gif.size() * 2 / 3)},
        {"webp_cut", Cut(webp, webp.size() * 2 / 3)},
        {"webp_garbage_in_pixels", Scrambled(webp, 40, 200)},
        {"tiff_garbage_deflate_strip", Scrambled(deflated, 20, stripBytes / 2)},
        {"tiff_cut_deflate_strip", WithTiffTag(deflated, TIFFTAG_STRIPBYTECOUNTS, stripBytes / 2)},
        {"palette_tiff_garbage_deflate_strip",
         Scrambled(EncodePaletteTiff(Noise(12, 12), 1, 12), 12, 40)},
        {"tiff_unknown_compression", WithTiffTag(tiff, TIFFTAG_COMPRESSION, 12345)},
        {"bmp_cut", Cut(EncodeBmp32(noise), 4000)},
    };
}

}  // namespace vantrel::convert::testing
