// SPDX-License-Identifier: MIT
// Picture files as Load BMP reads them, the kind chosen by the file name's extension alone and
// the content then checked for that kind, and BMP files as Save BMP writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/FileIo.h"
#include "logo/Picture.h"

namespace vantrel {

enum class PictureFileKind { Bitmap, Icon, EnhancedMetafile, Metafile };

inline constexpr const char* kInvalidIconMessage = "Icon image is not valid";
inline constexpr const char* kInvalidMetafileMessage = "Metafile is not valid";

// The extension of the file name at the end of `path`, without its dot and spelled as the name
// spells it; empty for a name without one. Dots in folder names do not count.
std::string PictureFileExtension(std::string_view path);

// The kind that an extension names (bmp, ico, emf, wmf in any letter case); nothing otherwise.
std::optional<PictureFileKind> PictureFileKindFor(std::string_view extension);

// Decodes a file's content as `kind`. A bitmap gives its pixels (DecodeBmp); an icon or a
// metafile whose headers hold up gives a picture of that kind and its size, without pixels.
// Throws Error with "Stream read error" when a .bmp, .ico or .emf file ends before its headers
// or data do, else with the kind's "... is not valid" message.
Picture DecodePictureFile(PictureFileKind kind, std::span<const std::uint8_t> bytes);

// Loads the picture file at `path`. Throws Error with, in this order of testing:
// "Unknown picture file extension (.<ext>)" for an extension other than the four kinds,
// "Cannot open file <path>" when it cannot be opened or read, then DecodePictureFile's messages.
Picture LoadPictureFile(const std::string& path);

// Writes the picture, whole, as a BMP file (EncodeBmp) that takes the place of the file at
// `path` only once it is complete. Throws Error("Cannot create file <path>") on failure, with an
// existing file as it was.
void SaveBmpFile(const std::string& path, const Picture& picture);

// Writes the picture as SaveBmpFile does, ready to take the place of the file at `path`, which
// changes only at `pending.commit()`. Throws Error("Cannot create file <path>").
void PrepareBmpFile(const std::string& path, const Picture& picture, PendingReplacement& pending);

}  // namespace vantrel
