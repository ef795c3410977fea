// SPDX-License-Identifier: MIT
// TIFF through libtiff: the common layouts row by row, the others through its RGBA interface,
// which covers its many sample layouts and compressions, a strip or tile at once.
// libtiff reports errors by return codes and a per-file handler; nothing goes to stderr.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/Decoders.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {

namespace {

// libtiff's own buffers (strips, tiles) stay below this, whatever the tags claim.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{512} << 20;
// The raster of one band of rows read through the RGBA interface stays below this.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{64} << 20;

// The handle libtiff passes back to every callback below: the bytes, the read position and the
// first error it reported.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
    std::string error;  // libtiff's first error message
};

// Copies at most the bytes left from `position`. A read at or past the end, or of a non-positive
// count, returns 0, which libtiff takes as a short read.
tmsize_t Read(thandle_t handle, void* buffer, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count <= 0 || file->position >= file->bytes.size()) {
        return 0;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(count),
                                   static_cast<std::size_t>(file->bytes.size() - file->position));
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}

// The file is opened read-only; a write reports nothing written.
tmsize_t Write(thandle_t, void*, tmsize_t) {
    return 0;
}

// SEEK_SET keeps base 0. Seeking past the end is allowed; later reads there return 0.
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->bytes.size();
    }
    // Offsets are unsigned; a seek before the start wraps around and is refused here.
    if (offset > std::numeric_limits<toff_t>::max() - base) {
        // (toff_t)−1 is the failure value libtiff expects from a seek.
        return static_cast<toff_t>(-1);
    }
    file->position = base + offset;
    return file->position;
}

// Nothing to close: the bytes belong to the caller.
int Close(thandle_t) {
    return 0;
}
toff_t Size(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}
// Returning 0 refuses mapping, so libtiff reads through Read.
int Map(thandle_t, void**, toff_t*) {
    return 0;
}
void Unmap(thandle_t, void*, toff_t) {}

// Keeps only the first message, cut to 255 characters, since later errors usually follow from it.
// Returning 1 marks it as handled, so libtiff prints nothing.
int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        file->error = text;
    }
    return 1;
}

// Warnings are dropped.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// libtiff's own message when it gave one, else `fallback`.
[[noreturn]] void ThrowTiffError(const MemoryFile& file, const char* fallback) {
    ThrowDamaged("TIFF", file.error.empty() ? fallback : file.error.c_str());
}

// The layouts read row by row through TIFFReadScanline, which decodes even a picture stored as
// one large strip a row at a time: grey or RGB, 8 or 16 bits, samples side by side, an alpha
// channel or not. Everything else goes through libtiff's RGBA interface a strip or tile at once.
struct ScanlineLayout {
    // RGB gives three colour samples; otherwise one grey sample is repeated into all three.
    bool rgb = false;
    int bits = 8;
    // Samples per pixel, extra samples included.
    int samples = 1;
    int alpha = -1;  // the alpha sample's index, or -1
    // Associated alpha: colour is stored multiplied by alpha and is divided out on reading.
    bool premultiplied = false;
    // MinIsWhite: 0 is white, so values are inverted.
    bool whiteIsZero = false;
};

// Any layout outside the scanline path gives nullopt: tiles, a missing Photometric tag, palettes
// and other photometrics, bits other than 8 or 16, non-unsigned samples, separate planes with
// several samples, more than 8 samples, or JPEG compression. A 16-bit contiguous RGBA strip image
// compressed with LZW qualifies.
std::optional<ScanlineLayout> ScanlineLayoutOf(TIFF* tiff) {
    std::uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, format = 0, compression = 0;
    if (TIFFIsTiled(tiff) != 0 || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
        return std::nullopt;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    ScanlineLayout layout;
    layout.rgb = photometric == PHOTOMETRIC_RGB;
    layout.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    const int colours = layout.rgb ? 3 : 1;
    if ((photometric != PHOTOMETRIC_RGB && photometric != PHOTOMETRIC_MINISBLACK &&
         photometric != PHOTOMETRIC_MINISWHITE) ||
        (bits != 8 && bits != 16) || samples < colours || samples > 8 ||
        (planar != PLANARCONFIG_CONTIG && samples > 1) || format != SAMPLEFORMAT_UINT ||
        compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) {
        return std::nullopt;
    }
    layout.bits = bits;
    layout.samples = samples;
    std::uint16_t extras = 0;
    std::uint16_t* kinds = nullptr;
    // Only the first extra sample can be alpha, and it must come right after the colour samples.
    if (samples > colours && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) != 0 &&
        extras > 0 && kinds != nullptr &&
        (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA)) {
        layout.alpha = colours;
        layout.premultiplied = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return layout;
}

// Undoes premultiplication with rounding, clamped to 255; alpha 0 gives 0. Value 64 at alpha 128
// gives (16320 + 64) / 128 = 128.
std::uint8_t Straight(unsigned value, unsigned alpha) {
    if (alpha == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::min(255u, (value * 255 + alpha / 2) / alpha));
}

void ReadScanlines(TIFF* tiff, const MemoryFile& file, const ScanlineLayout& layout,
                   std::uint32_t width, std::uint32_t height, RowReducer& reducer) {
    // The row must hold width × samples × bytes per sample: width 100 with 4 samples of 16 bits
    // needs 800 bytes.
    const tmsize_t size = TIFFScanlineSize(tiff);
    const std::size_t needed = std::size_t{width} * static_cast<std::size_t>(layout.samples) *
                               std::size_t(layout.bits / 8);
    if (size <= 0 || static_cast<std::size_t>(size) < needed) {
        ThrowTiffError(file, "bad row size");
    }
    std::vector<std::uint8_t> scanline(static_cast<std::size_t>(size));
    // One RGBA row, four bytes per pixel, in the form RowReducer::addRow takes.
    std::vector<std::uint8_t> row(std::size_t{width} * 4);
    const auto samples = static_cast<std::size_t>(layout.samples);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are read in order 0..height−1; the sample argument 0 is the only one contiguous
        // data has.
        if (TIFFReadScanline(tiff, scanline.data(), y, 0) < 0) {
            ThrowTiffError(file, "cannot read the pixels");
        }
        // A 16-bit sample is read as a native integer and rounded to 8 bits: 65535 gives 255,
        // 32768 gives 128.
        const auto sample = [&](std::size_t x, std::size_t s) -> unsigned {
            const std::size_t at = x * samples + s;
            if (layout.bits == 8) {
                return scanline[at];
            }
            std::uint16_t wide = 0;
            std::memcpy(&wide, scanline.data() + at * 2, 2);
            return (unsigned{wide} * 255 + 32767) / 65535;
        };
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* out = row.data() + x * 4;
            // Without alpha every pixel is opaque.
            const unsigned alpha = layout.alpha >= 0 ? sample(x, std::size_t(layout.alpha)) : 255;
            for (std::size_t c = 0; c < 3; ++c) {
                unsigned value = sample(x, layout.rgb ? c : 0);
                // Inversion comes before un-premultiplying; alpha itself is never inverted.
                if (layout.whiteIsZero) {
                    value = 255 - value;
                }
                // Opaque pixels skip the division, whose result would equal the value anyway.
                out[c] = layout.premultiplied && alpha != 255 ? Straight(value, alpha)
                                                              : static_cast<std::uint8_t>(value);
            }
            out[3] = static_cast<std::uint8_t>(alpha);
        }
        reducer.addRow(row.data());
    }
}

struct RgbaImageEnder {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// libtiff's RGBA interface, a band of rows at a time: a strip's or a tile row's worth, so that
// each is decoded once. Rows come as stored; the caller turns them upright.
void ReadRgbaBands(TIFF* tiff, const MemoryFile& file, std::uint32_t width, std::uint32_t height,
                   RowReducer& reducer) {
    // 1024 bytes is the message size libtiff's RGBA interface expects.
    char reason[1024] = {};
    TIFFRGBAImage rgba{};
    // Stop flag 1: decoding stops at the first error.
    if (TIFFRGBAImageBegin(&rgba, tiff, 1, reason) == 0) {
        ThrowDamaged("TIFF", reason);
    }
    const std::unique_ptr<TIFFRGBAImage, RgbaImageEnder> ender(&rgba);
    // Asking for the stored orientation keeps rows as stored, so the orientation returned by
    // DecodeTiff is applied only once, by the caller.
    rgba.req_orientation = rgba.orientation;
    std::uint32_t band = 0;
    // A missing tile length leaves 0; the default RowsPerStrip of a single-strip file exceeds the
    // height. The clamp turns these into 1 and height.
    if (TIFFIsTiled(tiff) != 0) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    }
    band = std::clamp<std::uint32_t>(band, 1, height);
    // The limit is inclusive: width 8192 with a band of 2048 rows is exactly 64 MiB and is read.
    if (std::uint64_t{band} * width * 4 > kMaxBandBytes) {
        ThrowDamaged("TIFF", "its strips or tiles are too large to read");
    }
    std::vector<std::uint32_t> raster(std::size_t{width} * band);
    std::vector<std::uint8_t> row(std::size_t{width} * 4);
    for (std::uint32_t top = 0; top < height; top += band) {
        // The last band may be shorter; `raster` is sized for the full band and reused.
        const std::uint32_t rows = std::min(band, height - top);
        // The band's first row, as counted by the RGBA interface from the top of the picture.
        rgba.row_offset = static_cast<int>(top);
        rgba.col_offset = 0;
        if (TIFFRGBAImageGet(&rgba, raster.data(), width, rows) == 0) {
            ThrowTiffError(file, "cannot read the pixels");
        }
        // Words packed A, B, G, R from the high byte down, alpha premultiplied.
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint32_t* in = raster.data() + std::size_t{y} * width;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t packed = in[x];
                const unsigned alpha = TIFFGetA(packed);
                std::uint8_t* out = row.data() + x * 4;
                const unsigned channels[3] = {TIFFGetR(packed), TIFFGetG(packed), TIFFGetB(packed)};
                for (std::size_t c = 0; c < 3; ++c) {
                    out[c] = alpha != 255 ? Straight(channels[c], alpha)
                                          : static_cast<std::uint8_t>(channels[c]);
                }
                out[3] = static_cast<std::uint8_t>(alpha);
            }
            // Rows reach the reducer top to bottom within each band, and bands in order.
            reducer.addRow(row.data());
        }
    }
}

}  // namespace

// Opens the bytes through the callbacks above with a cap on libtiff's buffers and the handlers
// writing to `file`. It checks the size against the request before any pixel buffer is made and
// refuses codecs this libtiff lacks. Pixels then go through the scanline or the RGBA path into a
// RowReducer, and the reduced image comes back with the stored orientation and the full size.
DecodedPicture DecodeTiff(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    // Declared before `options` and `tiff`, so it outlives both: libtiff's callbacks and handlers
    // point at it until TIFFClose.
    MemoryFile file{bytes, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        ThrowDamaged("TIFF", "out of memory");
    }
    // libtiff refuses single allocations above the cap, even when tags claim huge strips or tiles.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &file);
    // "m": no memory mapping, the bytes are already in memory.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt(
        "picture", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap, options.get()));
    if (!tiff) {
        ThrowTiffError(file, "cannot open");
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) == 0) {
        ThrowTiffError(file, "no picture size");
    }
    // Refused here, before either path allocates rows or bands.
    CheckPictureSize("TIFF", width, height, request.maxPixels);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    // Naming the compression number makes an unsupported codec distinguishable from damage.
    if (TIFFIsCODECConfigured(compression) == 0) {
        const std::string detail = "unknown compression " + std::to_string(compression);
        ThrowDamaged("TIFF", detail.c_str());
    }
    // TOPLEFT remains when the tag is absent, meaning rows are already upright.
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    // The reducer gets the full size and the requested side, and each path feeds it every row.
    RowReducer reducer(static_cast<int>(width), static_cast<int>(height), request.reducedSide);
    if (const std::optional<ScanlineLayout> layout = ScanlineLayoutOf(tiff.get())) {
        ReadScanlines(tiff.get(), file, *layout, width, height, reducer);
    } else {
        ReadRgbaBands(tiff.get(), file, width, height, reducer);
    }
    return {reducer.finish(), orientation, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace vantrel::convert::detail
