// SPDX-License-Identifier: MIT
// The entry of the module vantrel-picture-decoders.so, the only symbol it exports.
#include "convert/PictureDecoders.h"

extern "C" __attribute__((visibility("default"))) const vantrel::convert::PictureDecoders*
vantrel_picture_decoders() {
    return &vantrel::convert::LinkedPictureDecoders();
}
