// SPDX-License-Identifier: MIT
// Names and descriptions that screen readers speak for the window, the picture import and the
// logo editor's canvas, beyond the captions Qt reads by itself.
#pragma once

#include <QString>

#include "logo/Logo.h"
#include "logo/LogoSection.h"

class QDialog;
class QWidget;

namespace vantrel::app {

// "Start-up logo, 96 × 92" for a slot showing a logo of that size, "no start-up logo" for an
// empty one (a null size).
QString LogoFrameName(LogoSlot slot, int width, int height);

// The main window's logo frames ("Image1", "Image2"; named by the logos they show, as pictures),
// its buttons and its port group. Called once the window's controls are built and again
// whenever a logo may have changed.
void DescribeMainWindow(QWidget& window);

// The picture import's fields that have no label of their own, and its two previews.
void DescribeImportDialog(QDialog& dialog);

// The logo editor's canvas: the logo's size, and the pixel under the keyboard cursor with its
// grey. Called whenever the logo or the cursor changes.
void DescribeLogoCanvas(QWidget& canvas, const Logo& logo, Point cursor);

}  // namespace vantrel::app
