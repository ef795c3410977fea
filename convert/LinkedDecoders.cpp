// SPDX-License-Identifier: MIT
// The decoders as linked into a program, and the module's one export.
#include "convert/Decoders.h"
#include "convert/PictureDecoders.h"
#include "vantrel/Version.h"

namespace vantrel::convert {

const PictureDecoders& LinkedPictureDecoders() {
    static constexpr PictureDecoders decoders{
        kVersion,           &detail::DecodePng,  &detail::DecodeJpeg,
        &detail::DecodeGif, &detail::DecodeWebp, &detail::DecodeTiff};
    return decoders;
}

}  // namespace vantrel::convert
