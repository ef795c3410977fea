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

struct PictureDecoders {
    // Each throws Error as ReadPicture describes.
    using Decoder = RgbaImage (*)(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels);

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
