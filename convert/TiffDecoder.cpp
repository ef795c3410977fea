// TIFF through libtiff's RGBA interface, which covers its many sample layouts and compressions.
// libtiff reports errors by return codes and a per-file handler; nothing goes to stderr.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "convert/Decoders.h"

namespace vantrel::convert::detail {

namespace {

// libtiff's own buffers (strips, tiles) stay below this, whatever the tags claim.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{512} << 20;

struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
    std::string error;  // libtiff's first error message
};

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

tmsize_t Write(thandle_t, void*, tmsize_t) {
    return 0;
}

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
        return static_cast<toff_t>(-1);
    }
    file->position = base + offset;
    return file->position;
}

int Close(thandle_t) {
    return 0;
}
toff_t Size(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}
int Map(thandle_t, void**, toff_t*) {
    return 0;
}
void Unmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        file->error = text;
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

[[noreturn]] void ThrowTiffError(const MemoryFile& file, const char* fallback) {
    ThrowDamaged("TIFF", file.error.empty() ? fallback : file.error.c_str());
}

}  // namespace

RgbaImage DecodeTiff(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels) {
    MemoryFile file{bytes, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        ThrowDamaged("TIFF", "out of memory");
    }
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
    CheckPictureSize("TIFF", width, height, maxPixels);
    char reason[1024] = {};
    if (TIFFRGBAImageOK(tiff.get(), reason) == 0) {
        ThrowDamaged("TIFF", reason);
    }
    RgbaImage image = BlankImage(width, height);
    // libtiff fills 32-bit words packed A, B, G, R from the high byte down, alpha premultiplied;
    // the image's own bytes serve as the raster and are unpacked in place.
    auto* raster = reinterpret_cast<std::uint32_t*>(image.rgba.data());
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 0) == 0) {
        ThrowTiffError(file, "cannot read the pixels");
    }
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        std::uint32_t packed = 0;
        std::memcpy(&packed, image.rgba.data() + i * 4, 4);
        const unsigned alpha = TIFFGetA(packed);
        std::uint8_t* out = image.rgba.data() + i * 4;
        const unsigned channels[3] = {TIFFGetR(packed), TIFFGetG(packed), TIFFGetB(packed)};
        for (int c = 0; c < 3; ++c) {
            unsigned value = channels[c];
            if (alpha != 0 && alpha != 255) {
                value = std::min(255u, (value * 255 + alpha / 2) / alpha);
            }
            out[c] = static_cast<std::uint8_t>(value);
        }
        out[3] = static_cast<std::uint8_t>(alpha);
    }
    return image;
}

}  // namespace vantrel::convert::detail
