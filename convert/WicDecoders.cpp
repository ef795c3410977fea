// SPDX-License-Identifier: MIT
// The converter's decoders on Windows: the Windows Imaging Component, the system's own picture
// decoders, in place of the outside libraries; the same sizes, limits and refusals.
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "base/Error.h"
#include "convert/Decoders.h"

namespace vantrel::convert::detail {
namespace {

// Holds one reference to a COM object and releases it.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }

    T** out() { return &m_object; }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object = nullptr;
};

// COM on the calling thread for one decoding; a thread that has it already (the window's, in
// its own apartment) keeps it as it was.
class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }

private:
    HRESULT m_result;
};

[[noreturn]] void ThrowFailed(const char* format, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    ThrowDamaged(format, (std::string("the system's decoder stopped with ") + code).c_str());
}

// An unsigned value of the metadata at `name`, or `otherwise` when there is none.
std::uint64_t MetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name,
                             std::uint64_t otherwise) {
    if (reader == nullptr) {
        return otherwise;
    }
    PROPVARIANT value;
    PropVariantInit(&value);
    std::uint64_t number = otherwise;
    if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
        if (value.vt == VT_UI2) {
            number = value.uiVal;
        } else if (value.vt == VT_UI1) {
            number = value.bVal;
        } else if (value.vt == VT_UI4) {
            number = value.ulVal;
        }
    }
    PropVariantClear(&value);
    return number;
}

// libtiff's RGBA reading premultiplies alpha (rounding each channel) and the TIFF decoder of the
// other systems divides it out again; the same steps here give the same bytes.
void RoundTripTiffAlpha(RgbaImage& image) {
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        std::uint8_t* pixel = image.rgba.data() + i * 4;
        const unsigned alpha = pixel[3];
        if (alpha == 255) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const unsigned premultiplied = (pixel[c] * alpha + 127) / 255;
            pixel[c] = static_cast<std::uint8_t>(
                alpha == 0 ? 0 : std::min(255u, (premultiplied * 255 + alpha / 2) / alpha));
        }
    }
}

enum class Kind { Png, Jpeg, Gif, Webp, Tiff };

// The size a PNG's or a GIF's header gives, checked before the system's decoder sees it: some
// decoders refuse or allocate a picture of any size before telling it.
void CheckHeaderSize(Kind kind, const char* format, std::span<const std::uint8_t> bytes,
                     std::uint64_t maxPixels) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint64_t>(bytes[at]); };
    if (kind == Kind::Png && bytes.size() >= 24) {
        CheckPictureSize(format, byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19),
                         byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23), maxPixels);
    } else if (kind == Kind::Gif && bytes.size() >= 10) {
        const std::uint64_t width = byte(6) | byte(7) << 8;
        const std::uint64_t height = byte(8) | byte(9) << 8;
        // A logical screen of 0 takes its size from the first frame.
        if (width != 0 && height != 0) {
            CheckPictureSize(format, width, height, maxPixels);
        }
    }
}

// The picture's first frame as stored, with the orientation its metadata gives (TIFF's
// Orientation tag, a JPEG's EXIF), which the caller turns upright.
DecodedPicture Decode(Kind kind, const char* format, std::span<const std::uint8_t> bytes,
                      std::uint64_t maxPixels) {
    // Files are read whole up to 256 MiB; a stream takes at most 4 GiB.
    if (bytes.size() > UINT_MAX) {
        ThrowDamaged(format, "the file is too large");
    }
    CheckHeaderSize(kind, format, bytes, maxPixels);
    const ComApartment apartment;
    ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
        throw Error(std::string("Cannot read the ") + format +
                    " picture: the Windows Imaging Component is missing");
    }
    ComRef<IWICStream> stream;
    HRESULT result = factory->CreateStream(stream.out());
    if (SUCCEEDED(result)) {
        result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                              static_cast<DWORD>(bytes.size()));
    }
    if (FAILED(result)) {
        ThrowFailed(format, result);
    }
    ComRef<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out());
    if (result == WINCODEC_ERR_COMPONENTNOTFOUND) {
        throw Error(std::string("Cannot read the ") + format + " picture: Windows has no " +
                    format + " decoder here" +
                    (kind == Kind::Webp ? " (Microsoft's WebP Image Extensions give one)" : ""));
    }
    if (FAILED(result)) {
        ThrowFailed(format, result);
    }
    // The first frame: an animation's first picture, a TIFF's first page.
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) {
        ThrowDamaged(format, "it holds no image");
    }
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    if (FAILED(result = frame->GetSize(&frameWidth, &frameHeight))) {
        ThrowFailed(format, result);
    }
    // A GIF's first frame is drawn at its place on the logical screen, the rest transparent.
    std::uint64_t left = 0;
    std::uint64_t top = 0;
    std::uint64_t width = frameWidth;
    std::uint64_t height = frameHeight;
    if (kind == Kind::Gif) {
        ComRef<IWICMetadataQueryReader> screen;
        ComRef<IWICMetadataQueryReader> place;
        decoder->GetMetadataQueryReader(screen.out());
        frame->GetMetadataQueryReader(place.out());
        left = MetadataNumber(place.get(), L"/imgdesc/Left", 0);
        top = MetadataNumber(place.get(), L"/imgdesc/Top", 0);
        width = std::max(MetadataNumber(screen.get(), L"/logscrdesc/Width", 0), left + frameWidth);
        height =
            std::max(MetadataNumber(screen.get(), L"/logscrdesc/Height", 0), top + frameHeight);
    }
    CheckPictureSize(format, frameWidth, frameHeight, maxPixels);
    CheckPictureSize(format, width, height, maxPixels);
    if (static_cast<std::uint64_t>(frameWidth) * frameHeight > UINT_MAX / 4) {
        ThrowDamaged(format, "the picture is too large for the system's decoder");
    }
    // 8-bit sRGB channels with straight alpha, as the other systems' decoders deliver.
    ComRef<IWICBitmapSource> rgba;
    if (FAILED(result =
                   WICConvertBitmapSource(GUID_WICPixelFormat32bppRGBA, frame.get(), rgba.out()))) {
        ThrowFailed(format, result);
    }
    RgbaImage pixels = BlankImage(frameWidth, frameHeight);
    if (FAILED(result =
                   rgba->CopyPixels(nullptr, frameWidth * 4, static_cast<UINT>(pixels.rgba.size()),
                                    pixels.rgba.data()))) {
        ThrowFailed(format, result);
    }
    DecodedPicture decoded;
    decoded.width = static_cast<int>(width);
    decoded.height = static_cast<int>(height);
    if (kind == Kind::Tiff || kind == Kind::Jpeg) {
        ComRef<IWICMetadataQueryReader> tags;
        frame->GetMetadataQueryReader(tags.out());
        const std::uint64_t orientation = MetadataNumber(
            tags.get(), kind == Kind::Tiff ? L"/ifd/{ushort=274}" : L"/app1/ifd/{ushort=274}", 1);
        decoded.orientation =
            orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
    }
    if (kind == Kind::Tiff) {
        RoundTripTiffAlpha(pixels);
    }
    if (kind != Kind::Gif) {
        decoded.image = std::move(pixels);
        return decoded;
    }
    RgbaImage canvas = BlankImage(width, height);
    for (std::size_t y = 0; y < frameHeight; ++y) {
        for (std::size_t x = 0; x < frameWidth; ++x) {
            const std::uint8_t* in = pixels.rgba.data() + (y * frameWidth + x) * 4;
            // A transparent index leaves the canvas transparent black.
            if (in[3] != 0) {
                std::copy(in, in + 4,
                          canvas.rgba.begin() +
                              static_cast<std::ptrdiff_t>(((top + y) * width + left + x) * 4));
            }
        }
    }
    decoded.image = std::move(canvas);
    return decoded;
}

}  // namespace

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    return Decode(Kind::Png, "PNG", bytes, request.maxPixels);
}

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    return Decode(Kind::Jpeg, "JPEG", bytes, request.maxPixels);
}

DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    return Decode(Kind::Gif, "GIF", bytes, request.maxPixels);
}

DecodedPicture DecodeWebp(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    return Decode(Kind::Webp, "WebP", bytes, request.maxPixels);
}

DecodedPicture DecodeTiff(std::span<const std::uint8_t> bytes, const DecodeRequest& request) {
    return Decode(Kind::Tiff, "TIFF", bytes, request.maxPixels);
}

}  // namespace vantrel::convert::detail
