// SPDX-License-Identifier: MIT
// GIF through giflib: the first frame, drawn on its logical screen, whose other pixels stay
// transparent. giflib reports errors by return codes only.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "convert/Decoders.h"
#include "convert/Reduce.h"

namespace vantrel::convert::detail {

namespace {

// The whole file in memory and how far giflib has read into it; DGifOpen passes a pointer to it
// back to ReadInput through UserData, so it must outlive the GifFileType.
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// giflib's read callback: it copies up to `count` bytes and reports how many it copied, so a file
// cut short gives a short count rather than a read past the end. A negative count copies nothing,
// and position never passes bytes.size() because n is clamped to what remains.
int ReadInput(GifFileType* gif, GifByteType* buffer, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t wanted = count < 0 ? 0 : static_cast<std::size_t>(count);
    const std::size_t n = std::min(wanted, input->bytes.size() - input->position);
    std::memcpy(buffer, input->bytes.data() + input->position, n);
    input->position += n;
    return static_cast<int>(n);
}

// Deleter for the unique_ptr in DecodeGif. The close's error code is dropped, since by then the
// picture has been returned or an Error is already on its way.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// Turns giflib's numeric error code into an Error through ThrowDamaged, so it never returns.
[[noreturn]] void ThrowGifError(int code) {
    const char* text = GifErrorString(code);
    // Some of giflib's failures to read leave no code behind.
    ThrowDamaged("GIF", text != nullptr ? text : "malformed or cut short");
}

// Reads the frame's rows and hands the canvas's rows to `reducer`, top first: the frame at its
// place, transparent elsewhere. Interlaced frames come in four passes of rows and are gathered
// first, as colour indexes.
void ReadFrame(GifFileType* gif, const ColorMapObject& colors, int transparent, int canvasWidth,
               int canvasHeight, RowReducer& reducer) {
    const GifImageDesc& frame = gif->Image;
    const auto frameWidth = static_cast<std::size_t>(frame.Width);
    // Interlaced rows arrive out of order, so the whole frame's indexes are held at once;
    // otherwise one row is reused, read just before it is drawn. Example: a 10 × 20 interlaced
    // frame holds 200 indexes, a plain one 10.
    std::vector<GifPixelType> indexes(frameWidth *
                                      (frame.Interlace ? std::size_t(frame.Height) : 1));
    if (frame.Interlace) {
        // GIF's interlace passes: every eighth row from 0, every eighth from 4, every fourth from
        // 2, then every second from 1. For 8 rows that reads 0, 4, 2, 6, 1, 3, 5, 7.
        for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = first; y < frame.Height; y += step) {
                if (DGifGetLine(gif, indexes.data() + std::size_t(y) * frameWidth, frame.Width) ==
                    GIF_ERROR) {
                    ThrowGifError(gif->Error);
                }
            }
        }
    }
    // One RGBA canvas row, cleared for every canvas row so that pixels outside the frame stay 0.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(canvasWidth) * 4);
    for (int y = 0; y < canvasHeight; ++y) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        // Non-interlaced rows are read here, one per canvas row as the canvas walks down, in the
        // order they sit in the file.
        const int frameRow = y - frame.Top;
        if (frameRow >= 0 && frameRow < frame.Height) {
            const GifPixelType* line = indexes.data();
            if (frame.Interlace) {
                line += std::size_t(frameRow) * frameWidth;
            } else if (DGifGetLine(gif, indexes.data(), frame.Width) == GIF_ERROR) {
                ThrowGifError(gif->Error);
            }
            // The canvas width was made at least Left + Width, so the frame's row fits inside this
            // row.
            std::uint8_t* out = row.data() + static_cast<std::size_t>(frame.Left) * 4;
            for (std::size_t x = 0; x < frameWidth; ++x, out += 4) {
                // Indexes past the colour table have no colour; like the transparent one they
                // leave the canvas transparent.
                const GifPixelType index = line[x];
                // A transparent value of -1 matches no index, so in that case every index within
                // the table is drawn opaque.
                if (index != transparent && index < colors.ColorCount) {
                    const GifColorType& c = colors.Colors[index];
                    out[0] = c.Red;
                    out[1] = c.Green;
                    out[2] = c.Blue;
                    out[3] = 0xFF;
                }
            }
        }
        reducer.addRow(row.data());
    }
}

}  // namespace

// Reads records until the first image. Extensions are walked through, with only a graphics control
// block used, for the transparent index; other records are skipped. The first image descriptor is
// drawn and returned, and reaching the end first counts as damage. Later frames are never read.
DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    MemoryInput input{bytes, 0};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadInput, &error));
    if (!gif) {
        ThrowGifError(error);
    }
    // The last graphics control block before the image sets this. It stays -1 while none has given
    // a transparent colour.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            ThrowGifError(gif->Error);
        }
        if (record == TERMINATE_RECORD_TYPE) {
            ThrowDamaged("GIF", "it holds no image");
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                ThrowGifError(gif->Error);
            }
            GraphicsControlBlock control{};
            // giflib's extension block starts with its length byte, hence block[0] for the length
            // and block + 1 for the data.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                transparent = control.TransparentColor;
            }
            // The sub-blocks must all be consumed so that the next DGifGetRecordType starts at a
            // record.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    ThrowGifError(gif->Error);
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            ThrowGifError(gif->Error);
        }
        const GifImageDesc& frame = gif->Image;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) {
            ThrowDamaged("GIF", "the first frame has no size");
        }
        // The canvas is the logical screen, widened when the frame reaches past it: a screen 100
        // wide with a frame at Left 90, Width 20 gives 110. The size is checked before any row
        // buffer is allocated.
        const std::uint64_t width = static_cast<std::uint64_t>(
            std::max(gif->SWidth, static_cast<GifWord>(frame.Left + frame.Width)));
        const std::uint64_t height = static_cast<std::uint64_t>(
            std::max(gif->SHeight, static_cast<GifWord>(frame.Top + frame.Height)));
        CheckPictureSize("GIF", width, height, request.maxPixels);
        // A frame's local colour table takes precedence over the global one.
        const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (colors == nullptr) {
            ThrowDamaged("GIF", "it has no colour table");
        }
        RowReducer reducer(static_cast<int>(width), static_cast<int>(height), request.reducedSide);
        ReadFrame(gif.get(), *colors, transparent, static_cast<int>(width),
                  static_cast<int>(height), reducer);
        // The picture is reported at the canvas size, not the frame's.
        return {reducer.finish(), 1, static_cast<int>(width), static_cast<int>(height)};
    }
}

}  // namespace vantrel::convert::detail
