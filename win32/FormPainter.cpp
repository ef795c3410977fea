// SPDX-License-Identifier: MIT
// GDI drawing of the main window's graphic elements.
#include "win32/FormPainter.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace vantrel::win32 {
namespace {

// Owns one GDI solid brush and deletes it on destruction. Copying is deleted, so the handle is
// never freed twice. It converts to HBRUSH for GDI calls.
class Brush {
public:
    explicit Brush(std::uint32_t colour) : m_brush(CreateSolidBrush(colour)) {}
    ~Brush() { DeleteObject(m_brush); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    operator HBRUSH() const { return m_brush; }

private:
    HBRUSH m_brush;
};

// The brush lives only for this FillRect call.
void Fill(HDC dc, const RECT& rect, std::uint32_t colour) {
    const Brush brush(colour);
    FillRect(dc, &rect, brush);
}

// A negative height asks GDI for that character height rather than a cell height, scaled to dpi:
// 16 at 144 dpi gives -24.
HFONT MakeLabelFont(int height, int dpi) {
    return CreateFontW(-Scaled(height, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                       EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, kLabelFontFace);
}

}  // namespace

// MulDiv keeps a 64-bit intermediate and rounds to nearest: 281 at 120 dpi is 281 × 120 / 96 =
// 351.25, giving 351.
int Scaled(int length, int dpi) {
    return MulDiv(length, dpi, kDesignDpi);
}

// Right and bottom are scaled from the design's edges rather than from width and height, so shapes
// that share an edge still share it after rounding. For example, left 7 and width 98 at 120 dpi
// give left 9 and right 131.
RECT ScaledRect(const DesignRect& place, int dpi) {
    return {Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.left + place.width, dpi),
            Scaled(place.top + place.height, dpi)};
}

// Both label fonts are made once for this dpi, for the heights 16 and 12 that kElements uses, and
// deleted in the destructor.
FormPainter::FormPainter(int dpi)
    : m_dpi(dpi),
      m_largeLabelFont(MakeLabelFont(16, dpi)),
      m_smallLabelFont(MakeLabelFont(12, dpi)) {}

FormPainter::~FormPainter() {
    DeleteObject(m_largeLabelFont);
    DeleteObject(m_smallLabelFont);
}

HFONT FormPainter::labelFont(int height) const {
    return height >= 16 ? m_largeLabelFont : m_smallLabelFont;
}

// The background covers the whole scaled client area first. Elements then draw in kElements order,
// so each covers those before it.
void FormPainter::paint(HDC dc, const std::array<PictureControl, 2>& images) const noexcept {
    const RECT client{0, 0, Scaled(kClientWidth, m_dpi), Scaled(kClientHeight, m_dpi)};
    Fill(dc, client, kBackground);
    for (const Element& element : kElements) {
        switch (element.kind) {
            case ElementKind::Rectangle:
            case ElementKind::RoundRect:
                paintShape(dc, element);
                break;
            case ElementKind::Label:
                paintLabel(dc, element);
                break;
            case ElementKind::Picture:
                // element.slot is 0 or 1 in kElements, indexing the two picture controls.
                paintPicture(dc, images[static_cast<std::size_t>(element.slot)]);
                break;
            case ElementKind::Bevel:
                paintBevel(dc, element);
                break;
        }
    }
}

void FormPainter::paintShape(HDC dc, const Element& element) const {
    const RECT rect = ScaledRect(element.place, m_dpi);
    // At least one pixel, even where Scaled(1) rounds to 0 at a low dpi.
    const int line = std::max(1, Scaled(1, m_dpi));
    if (element.kind == ElementKind::Rectangle) {
        // A rectangle is a black fill with its colour inset by one line width, which leaves a
        // black outline.
        Fill(dc, rect, kBlack);
        const RECT inside{rect.left + line, rect.top + line, rect.right - line, rect.bottom - line};
        Fill(dc, inside, element.fill);
        return;
    }
    // The corners are arcs of an ellipse a quarter of the shorter side across.
    const int corner = Scaled(std::min(element.place.width, element.place.height) / 4, m_dpi);
    // PS_INSIDEFRAME keeps the outline within rect, as the rectangles' inset outline is.
    const HPEN pen = CreatePen(PS_INSIDEFRAME, line, kBlack);
    const Brush brush(element.fill);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
    // The previous objects go back into the DC before the pen is deleted and before the brush
    // leaves scope, so neither is deleted while selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void FormPainter::paintLabel(HDC dc, const Element& element) const {
    RECT rect = ScaledRect(element.place, m_dpi);
    const HGDIOBJ oldFont = SelectObject(dc, labelFont(element.fontHeight));
    // Transparent, so the strip underneath shows around the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlack);
    // DT_NOPREFIX draws '&' as itself; -1 takes the text up to its terminating null.
    DrawTextW(dc, element.text, -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

void FormPainter::paintBevel(HDC dc, const Element& element) const {
    // A lowered line along the top edge: the shadow, then the highlight below it.
    const RECT rect = ScaledRect(element.place, m_dpi);
    const int line = std::max(1, Scaled(1, m_dpi));
    // Each band is one line width thick, with the highlight directly under the shadow.
    Fill(dc, {rect.left, rect.top, rect.right, rect.top + line}, kEtchShadow);
    Fill(dc, {rect.left, rect.top + line, rect.right, rect.top + 2 * line}, kEtchHighlight);
}

void FormPainter::paintPicture(HDC dc, const PictureControl& control) const {
    // Only the control's position is scaled here; DrawPicture scales the width and height it
    // actually draws.
    DrawPicture(dc, control.picture, {Scaled(control.left, m_dpi), Scaled(control.top, m_dpi)},
                control.width, control.height, m_dpi);
}

void DrawPicture(HDC dc, const Picture& picture, POINT origin, int width, int height, int dpi) {
    // Only what lies both in the control and in the picture shows.
    const int shownWidth = std::min(width, picture.width());
    const int shownHeight = std::min(height, picture.height());
    // A picture that is not a bitmap draws nothing, as does an empty overlap.
    if (!picture.isBitmap() || shownWidth <= 0 || shownHeight <= 0) {
        return;
    }
    std::vector<std::uint32_t> pixels;
    // A failed allocation draws nothing instead of letting bad_alloc leave paint(), which is
    // noexcept.
    try {
        pixels.resize(static_cast<std::size_t>(shownWidth) * static_cast<std::size_t>(shownHeight));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < shownWidth; ++x) {
            // 0x00BBGGRR to the DIB's 0x00RRGGBB.
            const Color c = picture.pixel(x, y);
            // Row-major index. The lowest and third bytes swap, so 0x00112233 becomes 0x00332211.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shownWidth) +
                   static_cast<std::size_t>(x)] =
                (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shownWidth;
    info.bmiHeader.biHeight = -shownHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    // The source is the shown pixels and the destination their dpi-scaled size: 96 by 92 at 192
    // dpi covers 192 by 184. COLORONCOLOR drops pixels rather than blending them when shrinking.
    StretchDIBits(dc, origin.x, origin.y, Scaled(shownWidth, dpi), Scaled(shownHeight, dpi), 0, 0,
                  shownWidth, shownHeight, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Each grey code is drawn in its GreyPalette colour, magnified by the integer zoom rather than by
// dpi. An empty logo draws nothing.
void DrawLogo(HDC dc, const Logo& logo, POINT origin, int zoom) {
    if (logo.isEmpty()) {
        return;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(logo.width()) *
                                      static_cast<std::size_t>(logo.height()));
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const Color colour = GreyPalette[logo.at(x, y)];
            // 0x00BBGGRR to the DIB's 0x00RRGGBB.
            pixels[static_cast<std::size_t>(y * logo.width() + x)] =
                (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = logo.width();
    info.bmiHeader.biHeight = -logo.height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    // A 2 × 2 logo at zoom 3 covers 6 × 6 pixels from origin.
    StretchDIBits(dc, origin.x, origin.y, logo.width() * zoom, logo.height() * zoom, 0, 0,
                  logo.width(), logo.height(), pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace vantrel::win32
