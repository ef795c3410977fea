// SPDX-License-Identifier: MIT
// Drawing of the window's graphic elements: the shapes, the labels, the etched line and the two
// picture controls, in their design order, at the window's pixels per inch.
#pragma once

#include <windows.h>

#include <array>

#include "editor/EditorState.h"
#include "logo/Logo.h"
#include "win32/FormDesign.h"

namespace vantrel::win32 {

// A design length at `dpi` pixels per inch: exact at 96, rounded to the nearest pixel otherwise.
int Scaled(int length, int dpi);
RECT ScaledRect(const DesignRect& place, int dpi);

class FormPainter {
public:
    explicit FormPainter(int dpi);
    ~FormPainter();
    FormPainter(const FormPainter&) = delete;
    FormPainter& operator=(const FormPainter&) = delete;

    int dpi() const { return m_dpi; }

    // Draws the background and every element over the whole client area into `dc`. Does not
    // throw: a picture that cannot be drawn is left out.
    void paint(HDC dc, const std::array<PictureControl, 2>& images) const noexcept;

private:
    HFONT labelFont(int height) const;
    void paintShape(HDC dc, const Element& element) const;
    void paintLabel(HDC dc, const Element& element) const;
    void paintBevel(HDC dc, const Element& element) const;
    void paintPicture(HDC dc, const PictureControl& control) const;

    int m_dpi;
    HFONT m_largeLabelFont;  // 16 pixels
    HFONT m_smallLabelFont;  // 12 pixels
};

// Shows the picture unscaled (one picture pixel a design pixel) with its top-left corner at
// `origin`, clipped to `width` × `height` design pixels. Shared with the dialogs' preview.
void DrawPicture(HDC dc, const Picture& picture, POINT origin, int width, int height, int dpi);

// Shows the logo in its four greys, each logo pixel `zoom` × `zoom` device pixels, with its
// top-left corner at `origin`. Shared by the import dialog and the logo editor.
void DrawLogo(HDC dc, const Logo& logo, POINT origin, int zoom);

}  // namespace vantrel::win32
