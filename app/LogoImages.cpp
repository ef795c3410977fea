// SPDX-License-Identifier: MIT
// Logos as Qt images, and the editor's mouse buttons.
#include "app/LogoImages.h"

#include "app/WindowControls.h"
#include "logo/LogoSection.h"

namespace vantrel::app {

QRgb GreyRgb(GreyCode code) {
    // Masking with 3 keeps any code within the four palette entries, so code 5 shows as code 1.
    return ColorFromBgr(GreyPalette[code & 3u]).rgb();
}

std::optional<MouseButton> ToMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        default:
            return std::nullopt;
    }
}

QImage LogoToImage(const Logo& logo) {
    // An empty logo gives a null QImage.
    if (logo.isEmpty()) {
        return {};
    }
    QImage image(logo.width(), logo.height(), QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y) {
        // Each pixel is written straight into the scan line as a 32-bit RGB value.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < logo.width(); ++x) {
            line[x] = GreyRgb(logo.at(x, y));
        }
    }
    return image;
}

Logo LogoFromImage(const QImage& image) {
    // A null image gives an empty Logo, which paste treats as nothing to paste.
    if (image.isNull()) {
        return {};
    }
    // Cut before converting, so that a huge clipboard image costs no more than a logo.
    const Picture part = FromImage(image.copy(0, 0, std::min(image.width(), kMaxLogoWidth),
                                              std::min(image.height(), kMaxLogoHeight)));
    // The logo takes the size of the cut part, and every pixel becomes the nearest of the four
    // greys.
    Logo logo(part.width(), part.height());
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            logo.set(x, y, NearestGrey(part.pixel(x, y)));
        }
    }
    return logo;
}

}  // namespace vantrel::app
