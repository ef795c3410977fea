// SPDX-License-Identifier: MIT
// The window's decoders on Windows: the system's (WicDecoders.cpp), loaded by the system when
// first used, so there is no module of Vantrel's own to load.
#include "convert/PictureDecoders.h"

namespace vantrel::convert {

std::string InstalledDecoderModulePath(const std::filesystem::path&) {
    return {};
}

const PictureDecoders& LoadPictureDecoderModule(const std::string&) {
    return LinkedPictureDecoders();
}

const PictureDecoders& LoadedPictureDecoders() {
    return LinkedPictureDecoders();
}

}  // namespace vantrel::convert
