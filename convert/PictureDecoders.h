// SPDX-License-Identifier: MIT
// The decoders that rest on outside libraries: libpng, libjpeg, giflib, libwebp and libtiff.
// The command-line tool links them in. The window loads them from a module of their own when it
// first reads such a picture, so that its start-up does not load and relocate those libraries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "convert/RgbaImage.h"

namespace vantrel::convert {

// What a decoder is asked for.
struct DecodeRequest {
    std::uint64_t maxPixels = 0;  // the picture's own size must not exceed this
    // A picture whose shorter side is longer than `reducedSide` may be delivered reduced, laid on
    // white and averaged in linear light, down to that side; 0 delivers every pixel.
    int reducedSide = 0;
    // A decoder that scales while it decodes (JPEG's DCT scaling) may go down to this shorter
    // side instead, when that is further; 0 leaves the choice to `reducedSide`.
    int scaledSide = 0;
};

// What a decoder gives: the picture in the order its rows are stored, which `orientation`
// (EXIF's and TIFF's 1 to 8) turns upright, and the stored picture's own size.
struct DecodedPicture {
    RgbaImage image;
    int orientation = 1;
    int width = 0;
    int height = 0;
};

struct PictureDecoders {
    // Each throws Error as ReadPicture describes.
    using Decoder = DecodedPicture (*)(std::span<const std::uint8_t> bytes,
                                       const DecodeRequest& request);

    const char* version;  // the program's version they were built for
    Decoder png;
    Decoder jpeg;
    Decoder gif;
    Decoder webp;
    Decoder tiff;
};

// Where ReadPicture gets the decoders: called only for a picture that needs one, so that BMP is
// read without them (and without loading the module).
using PictureDecoderSource = const PictureDecoders& (*)();

// The module's file name, and the function it exports: a C function of no arguments that
// returns a pointer to its PictureDecoders.
inline constexpr const char* kPictureDecoderModule = "vantrel-picture-decoders.so";
inline constexpr const char* kPictureDecoderEntry = "vantrel_picture_decoders";

// The decoders linked into the program (library vantrel_picture_decoders).
const PictureDecoders& LinkedPictureDecoders();

// The module's decoders, loaded at the first call: from the folder where an installation keeps
// it beside the program's, else from the first folder of the program's library search path that
// holds it (the build's programs carry its folder in their run path; relative folders are
// passed over). Throws Error when the
// module cannot be loaded or was built for another version; a later call tries again.
const PictureDecoders& LoadedPictureDecoders();

// Where an installation keeps the module for the program at `program`: in LIBDIR/vantrel of
// the prefix the program's BINDIR is in.
std::string InstalledDecoderModulePath(const std::filesystem::path& program);

// Loads the module at `path` (a name without '/' is searched for as dlopen does). Throws Error
// as LoadedPictureDecoders does. The module stays loaded.
const PictureDecoders& LoadPictureDecoderModule(const std::string& path);

}  // namespace vantrel::convert
