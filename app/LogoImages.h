// SPDX-License-Identifier: MIT
// Logos as Qt images and Qt's mouse buttons as the editor model's, for the logo editor and
// the clipboard.
#pragma once

#include <QImage>
#include <optional>

#include "logo/Logo.h"
#include "paint/LogoCanvas.h"

namespace vantrel::app {

// The screen colour of a grey code.
QRgb GreyRgb(GreyCode code);

// The editor's button for a Qt mouse button: left or right, nothing for the others.
std::optional<MouseButton> ToMouseButton(Qt::MouseButton button);

// The logo as an RGB32 image in the four GreyPalette colours.
QImage LogoToImage(const Logo& logo);
// The top-left kMaxLogoWidth × kMaxLogoHeight of an image, each pixel laid over white (for
// transparency) and mapped to the nearest grey. A null image gives an empty logo.
Logo LogoFromImage(const QImage& image);

}  // namespace vantrel::app
