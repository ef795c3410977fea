// SPDX-License-Identifier: MIT
// The window's icon, read from the program's .ico file by a reader of our own, so that start-up
// loads none of Qt's image format plugins.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace vantrel::app {

// One image of an icon file and the colour depth it was drawn in (4 for 16 colours, 8 for 256).
struct IconImage {
    QImage image;  // ARGB32, the AND mask's pixels transparent
    int bitsPerPixel = 0;
};

// Every image of an .ico file in the order of its directory: device-independent bitmaps of 1,
// 4, 8, 24 or 32 bits a pixel with their AND masks, and PNG images. An entry whose data is
// broken or cut short is left out; a file that is no icon gives none.
QList<IconImage> ReadIconImages(const QByteArray& ico);

// An icon holding every image of the .ico file, those of fewer colours first, so that where two
// images share a size the one of more colours is the one Qt shows.
QIcon IconFromIco(const QByteArray& ico);

}  // namespace vantrel::app
