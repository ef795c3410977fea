// SPDX-License-Identifier: MIT
// Peak memory of `vantrel-cli convert` on the worst pictures the pixel limit admits: huge
// canvases and strips around little data, headers of huge pictures with no data, and whole
// 64-megapixel pictures in each format. The pictures are written here, none is shipped.
// jpeglib.h uses size_t and FILE without including their headers.
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Every generated picture is kSide on each side, 8000 × 8000 = 64,000,000 pixels, so the
// whole-picture cases sit exactly at that limit rather than beyond it.
constexpr std::uint32_t kSide = 8000;  // 64 million pixels, the converter's limit
// Each case's peak resident size, rounded up to whole MiB, is compared with this. One case above
// it makes main print "no" and return 1.
constexpr long kBudgetMiB = 256;

// Writes the bytes in binary mode, replacing any file already at the path. The stream closes when
// it goes out of scope.
void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Appends the low `size` bytes of value, least significant first: PutLe(b, 7999, 3) appends 0x3F
// 0x1F 0x00. Bits above 8 × size are dropped.
void PutLe(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A grey gradient row, so that compressed pictures are not all one value.
std::uint8_t Shade(std::uint32_t x, std::uint32_t y) {
    // Here x + y is at most 7999 + 7999 = 15998, so the shade rises from 0 to 249 and never wraps.
    return static_cast<std::uint8_t>((x + y) / 64);
}

// Compresses side × side RGB into a buffer that jpeg_mem_dest allocates and grows. The result is
// copied out and that buffer is freed.
Bytes Jpeg(std::uint32_t side, bool progressive, bool subsampled) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = side;
    info.image_height = side;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must follow the colour space. It must also
    // come before the quality, sampling and progression changes, which it would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // The defaults sample the first component at 2 × 2 and the others at 1 × 1, which is 4:2:0.
    // Setting the first to 1 × 1 gives 4:4:4.
    if (!subsampled) {
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    }
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // One row buffer of side × 3 bytes (24,000 for 8000) is refilled for each scanline, so the
    // whole picture is never in memory at once.
    std::vector<std::uint8_t> row(std::size_t{side} * 3);
    while (info.next_scanline < side) {
        for (std::uint32_t x = 0; x < side; ++x) {
            row[x * 3] = Shade(x, info.next_scanline);
            row[x * 3 + 1] = static_cast<std::uint8_t>(x);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copy then free: the buffer was allocated through jpeg_mem_dest and is released with free.
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// A small JPEG whose frame header claims 8000 × 8000, cut after its scan header.
Bytes JpegHeaderOnly(bool progressive) {
    // A 16 × 16 4:4:4 JPEG supplies real tables and a real scan header. Only its frame size is
    // changed below.
    Bytes bytes = Jpeg(16, progressive, false);
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        // In a baseline (C0) or progressive (C2) frame header, height is big-endian at i + 5 and
        // width at i + 7. Both become 8000, stored as the bytes 0x1F and 0x40. The loop bound
        // keeps i + 8 within the data.
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = bytes[i + 7] = kSide >> 8;
            bytes[i + 6] = bytes[i + 8] = kSide & 0xFF;
        }
        // The scan header's length counts its own two bytes but not the marker. Keeping i + 2 +
        // length bytes therefore ends the file exactly where the entropy-coded data would begin; a
        // 3-component header of length 12 keeps 14 bytes from its marker.
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
            bytes.resize(i + 2 + (std::size_t{bytes[i + 2]} << 8 | bytes[i + 3]));
            break;
        }
    }
    return bytes;
}

// An animation of one 1 × 1 frame on an 8000 × 8000 canvas.
Bytes AnimatedWebp() {
    const std::uint8_t pixel[4] = {0, 0, 0, 255};
    std::uint8_t* output = nullptr;
    // The lossless encoder produces a 12-byte RIFF/WEBP header followed by one VP8L chunk.
    // Skipping those 12 bytes keeps the chunk with its own tag and size.
    const std::size_t size = WebPEncodeLosslessRGBA(pixel, 1, 1, 4, &output);
    const Bytes frame(output + 12, output + size);  // the VP8L chunk
    WebPFree(output);
    // The VP8X chunk holds 10 bytes of data: flags, three reserved bytes, then canvas width and
    // height, each stored minus one in 24 bits.
    Bytes body{'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    PutLe(body, 10, 4);
    PutLe(body, 0x12, 4);  // animation, alpha
    PutLe(body, kSide - 1, 3);
    PutLe(body, kSide - 1, 3);
    // The ANIM chunk holds 6 bytes: background colour 0 and loop count 0.
    body.insert(body.end(), {'A', 'N', 'I', 'M'});
    PutLe(body, 6, 4);
    PutLe(body, 0, 4);
    PutLe(body, 0, 2);
    body.insert(body.end(), {'A', 'N', 'M', 'F'});
    // The ANMF size is its 16 bytes of frame fields plus the frame data. The fields are x and y
    // offsets of 0, width and height minus one of 0 (so 1 × 1), a duration of 100, then one flags
    // byte of 0.
    PutLe(body, static_cast<std::uint32_t>(16 + frame.size()), 4);
    PutLe(body, 0, 3);
    PutLe(body, 0, 3);
    PutLe(body, 0, 3);
    PutLe(body, 0, 3);
    PutLe(body, 100, 3);
    body.push_back(0);
    body.insert(body.end(), frame.begin(), frame.end());
    Bytes bytes{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after itself, starting with "WEBP".
    PutLe(bytes, static_cast<std::uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Lossy, or lossless at the encoder's fastest setting.
Bytes LargeWebp(bool lossless) {
    // The whole picture, 8000 × 8000 × 4 = 256,000,000 bytes, is filled here in the benchmark
    // process. It is freed when the function returns, before the conversion runs.
    std::vector<std::uint8_t> rgba(std::size_t{kSide} * kSide * 4);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            std::uint8_t* p = rgba.data() + (std::size_t{y} * kSide + x) * 4;
            p[0] = p[1] = p[2] = Shade(x, y);
            p[3] = 255;
        }
    }
    WebPConfig config;
    WebPPicture picture;
    WebPMemoryWriter writer;
    // Both init calls return 0 when the header and library versions don't match, hence the
    // message.
    if (WebPConfigInit(&config) == 0 || WebPPictureInit(&picture) == 0) {
        throw std::runtime_error("libwebp version");
    }
    config.lossless = lossless ? 1 : 0;
    // Method 0 is the fastest encoder setting. In lossless mode quality sets compression effort,
    // so 0 is the least effort.
    config.method = 0;
    config.quality = lossless ? 0 : 50;
    // Lossless encoding works from ARGB. With use_argb set to 0, the import converts to the YUV
    // planes that lossy encoding uses.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = int(kSide);
    picture.height = int(kSide);
    // The memory writer collects WebPEncode's output through the picture's writer callback and
    // custom_ptr. Its buffer is released by WebPMemoryWriterClear after the copy.
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (WebPPictureImportRGBA(&picture, rgba.data(), int(kSide) * 4) == 0 ||
        WebPEncode(&config, &picture) == 0) {
        throw std::runtime_error("WebP encoding");
    }
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

// 16-bit RGBA, all 8000 rows in one deflated strip: 512 MB once decoded.
void OneStripTiff(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
        throw std::runtime_error("TIFFOpen");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    // Rows per strip equal to the height make the whole picture one strip, so a reader must
    // inflate all 512 MB as one piece.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
    std::vector<std::uint16_t> row(std::size_t{kSide} * 4);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // Multiplying by 257 stretches 8-bit values to 16-bit exactly: 255 × 257 = 65535.
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = std::uint16_t(Shade(x, y) * 257);
            row[x * 4 + 3] = 65535;
        }
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
}

Bytes LargePng() {
    // Uses libpng's simplified API with 8-bit grey, one byte per pixel, so the buffer below is
    // 64,000,000 bytes.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = kSide;
    png.height = kSide;
    png.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> grey(std::size_t{kSide} * kSide);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            grey[std::size_t{y} * kSide + x] = Shade(x, y);
        }
    }
    png_alloc_size_t size = 0;
    // With a null buffer the call only stores the size needed. The second call writes into a
    // buffer that large and sets size to what it wrote, hence the resize. A row stride of 0 means
    // packed rows.
    png_image_write_to_memory(&png, nullptr, &size, 0, grey.data(), 0, nullptr);
    Bytes bytes(size);
    png_image_write_to_memory(&png, bytes.data(), &size, 0, grey.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// 24-bit, bottom-up rows: 192 MB, read whole into memory before it is decoded.
void LargeBmp(const std::filesystem::path& path) {
    // BMP rows are padded to a multiple of 4 bytes. 8000 × 3 = 24000 already is one, so the stride
    // is 24000 and the file is 54 + 192,000,000 bytes.
    const std::uint32_t stride = (kSide * 3 + 3) / 4 * 4;
    Bytes header{'B', 'M'};
    PutLe(header, 54 + stride * kSide, 4);
    PutLe(header, 0, 4);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    PutLe(header, 54, 4);
    PutLe(header, 40, 4);
    // A positive height means bottom-up rows. It is followed by 1 plane, 24 bits per pixel and six
    // zero fields: no compression, image size, the two resolutions and the two colour counts.
    PutLe(header, kSide, 4);
    PutLe(header, kSide, 4);
    PutLe(header, 1, 2);
    PutLe(header, 24, 2);
    for (int i = 0; i < 6; ++i) {
        PutLe(header, 0, 4);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    // One padded row is reused for every line. Grey values make the BGR byte order irrelevant.
    std::vector<char> row(stride);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = static_cast<char>(Shade(x, y));
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
}

// status is the tool's exit code, or -1 when it did not exit normally. peakKiB is ru_maxrss, which
// Linux reports in kilobytes.
struct Outcome {
    int status;
    long peakKiB;
};

Outcome Convert(const std::filesystem::path& picture, const std::filesystem::path& out) {
    const pid_t child = fork();
    if (child == 0) {
        // Standard error goes to /dev/null so the tool's messages don't break up the table.
        // Standard output is inherited.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        // execl replaces the child with the tool. Its path is argv[0], followed by "convert", the
        // input and the output.
        execl(VANTREL_CONVERT_TOOL, VANTREL_CONVERT_TOOL, "convert", picture.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips flushing the stdio buffers copied from the
        // parent, which could otherwise print buffered table lines twice.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Blocks until this child ends, then fills usage with that child's resource usage, including
    // its peak resident size.
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

}  // namespace

int main() {
    // The process id in the name keeps simultaneous runs apart.
    const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                       ("vantrel-convert-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    // Each case pairs a table label and a file name with a function that writes the picture at a
    // given path. The JPEG, WebP and PNG generators return bytes and go through Write; the TIFF
    // and BMP ones write the file themselves.
    const struct {
        const char* name;
        const char* file;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"animated WebP, 1 x 1 frame on an 8000 x 8000 canvas", "anim.webp",
         [](const auto& p) { Write(p, AnimatedWebp()); }},
        {"TIFF 8000 x 8000, 16-bit RGBA, one deflated strip", "strip.tif", OneStripTiff},
        {"JPEG header only, progressive, 8000 x 8000", "header-progressive.jpg",
         [](const auto& p) { Write(p, JpegHeaderOnly(true)); }},
        {"JPEG header only, baseline, 8000 x 8000", "header-baseline.jpg",
         [](const auto& p) { Write(p, JpegHeaderOnly(false)); }},
        {"JPEG 8000 x 8000 baseline 4:2:0", "baseline.jpg",
         [](const auto& p) { Write(p, Jpeg(kSide, false, true)); }},
        {"JPEG 8000 x 8000 progressive 4:2:0", "progressive.jpg",
         [](const auto& p) { Write(p, Jpeg(kSide, true, true)); }},
        {"JPEG 8000 x 8000 progressive 4:4:4", "progressive444.jpg",
         [](const auto& p) { Write(p, Jpeg(kSide, true, false)); }},
        {"WebP 8000 x 8000 lossy", "large.webp", [](const auto& p) { Write(p, LargeWebp(false)); }},
        {"WebP 8000 x 8000 lossless", "lossless.webp",
         [](const auto& p) { Write(p, LargeWebp(true)); }},
        {"PNG 8000 x 8000 grey", "large.png", [](const auto& p) { Write(p, LargePng()); }},
        {"BMP 8000 x 8000, 24-bit", "large.bmp", LargeBmp},
    };
    // Stays true only while every case so far has peaked within the budget.
    bool within = true;
    std::printf("%-55s %6s %10s\n", "picture", "exit", "peak MiB");
    for (const auto& c : cases) {
        const std::filesystem::path picture = work / c.file;
        // Every case converts to the same out.bmp, which is overwritten each time.
        c.make(picture);
        const Outcome outcome = Convert(picture, work / "out.bmp");
        // Deleting the input after each case keeps at most one large picture on disk.
        std::filesystem::remove(picture);
        // Rounds up to whole MiB: a peak of 262,145 KiB counts as 257 MiB and exceeds the 256
        // budget.
        const long mib = (outcome.peakKiB + 1023) / 1024;
        // Only memory is judged. A nonzero exit status is printed but does not fail the run.
        within = within && mib <= kBudgetMiB;
        std::printf("%-55s %6d %10ld\n", c.name, outcome.status, mib);
        // Flushing shows each row as soon as it is measured and leaves nothing buffered when the
        // next child is forked.
        std::fflush(stdout);
    }
    std::filesystem::remove_all(work);
    std::printf("every peak within %ld MiB: %s\n", kBudgetMiB, within ? "yes" : "no");
    return within ? 0 : 1;
}
