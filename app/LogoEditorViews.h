// SPDX-License-Identifier: MIT
// The logo editor's three views: the zoomed canvas, the 1× preview and the grey swatches. All
// editing happens in LogoCanvas; these only draw it and forward input.
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "app/LogoEditorDialog.h"
#include "app/LogoImages.h"
#include "logo/LogoSection.h"
#include "paint/LogoCanvas.h"

namespace vantrel::app {

// Screen colours that no logo pixel has, so that grid, selection and cursor stand out.
inline const QColor kGridColor(0x50, 0x70, 0xB0, 0x70);
inline const QColor kCursorColor(0x00, 0x78, 0xD7);
inline const QColor kSelectionLight(0xFF, 0xC0, 0x00);

// The logo at the dialog's zoom, with the pixel grid, the selection and the keyboard cursor.
// Mouse strokes and the cursor keys go to the model.
class LogoCanvasView : public QWidget {
public:
    LogoCanvasView(LogoCanvas& canvas, std::function<void()> changed, QWidget* parent)
        : QWidget(parent), m_canvas(canvas), m_changed(std::move(changed)) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(false);
    }

    void setZoom(int zoom) {
        m_zoom = zoom;
        updateSize();
    }
    void updateSize() {
        setFixedSize(m_canvas.image().width() * m_zoom + 1, m_canvas.image().height() * m_zoom + 1);
        update();
    }
    // The logo pixel under a widget position; positions left of or above the widget give
    // negative coordinates rather than rounding to 0.
    Point pixelAt(QPointF position) const {
        return {static_cast<int>(std::floor(position.x() / m_zoom)),
                static_cast<int>(std::floor(position.y() / m_zoom))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Logo logo = m_canvas.composed();
        const int w = logo.width() * m_zoom;
        const int h = logo.height() * m_zoom;
        painter.drawImage(QRect(0, 0, w, h), LogoToImage(logo));
        if (m_zoom >= LogoEditorDialog::kGridZoom) {
            painter.setPen(kGridColor);
            for (int x = 0; x <= logo.width(); ++x) {
                painter.drawLine(x * m_zoom, 0, x * m_zoom, h);
            }
            for (int y = 0; y <= logo.height(); ++y) {
                painter.drawLine(0, y * m_zoom, w, y * m_zoom);
            }
        }
        if (const std::optional<Selection>& selection = m_canvas.selection()) {
            const Rect& r = selection->rect;
            const QRect frame(r.x * m_zoom, r.y * m_zoom, r.width * m_zoom, r.height * m_zoom);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(frame);
            painter.setPen(QPen(kSelectionLight, 1, Qt::DashLine));
            painter.drawRect(frame);
        }
        const Point cursor = m_canvas.cursor();
        painter.setPen(QPen(kCursorColor, hasFocus() ? 2 : 1));
        painter.drawRect(cursor.x * m_zoom, cursor.y * m_zoom, m_zoom, m_zoom);
    }

    void mousePressEvent(QMouseEvent* event) override {
        const std::optional<MouseButton> button = ToMouseButton(event->button());
        // A second button during a stroke is ignored: a stroke draws with one grey.
        if (!button || m_canvas.inStroke()) {
            return;
        }
        m_strokeButton = event->button();
        m_canvas.beginStroke(pixelAt(event->position()), *button);
        m_changed();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_canvas.inStroke()) {
            m_canvas.extendStroke(pixelAt(event->position()));
            m_changed();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_canvas.inStroke() && event->button() == m_strokeButton) {
            m_canvas.extendStroke(pixelAt(event->position()));
            m_canvas.endStroke();
            m_changed();
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Left:
                m_canvas.moveCursor(-1, 0);
                break;
            case Qt::Key_Right:
                m_canvas.moveCursor(1, 0);
                break;
            case Qt::Key_Up:
                m_canvas.moveCursor(0, -1);
                break;
            case Qt::Key_Down:
                m_canvas.moveCursor(0, 1);
                break;
            case Qt::Key_Space:
                m_canvas.setPixelAtCursor(event->modifiers() & Qt::ShiftModifier
                                              ? MouseButton::Right
                                              : MouseButton::Left);
                break;
            default:
                QWidget::keyPressEvent(event);
                return;
        }
        m_changed();
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    LogoCanvas& m_canvas;
    std::function<void()> m_changed;
    int m_zoom = LogoEditorDialog::kDefaultZoom;
    Qt::MouseButton m_strokeButton = Qt::NoButton;
};

// The logo at 1×, centred in a slot's 96 × 92 frame as the decoder places it.
class LogoPreview : public QWidget {
public:
    LogoPreview(const LogoCanvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
        setFixedSize(kLogoAreaWidth + 2, kLogoAreaHeight + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, width() - 1, height() - 1);
        const Logo logo = m_canvas.composed();
        // Truncating halves, as DecodeLogo centres a logo on its slot's frame.
        const int left = 1 + kLogoAreaWidth / 2 - logo.width() / 2;
        const int top = 1 + kLogoAreaHeight / 2 - logo.height() / 2;
        painter.drawImage(left, top, LogoToImage(logo));
    }

private:
    const LogoCanvas& m_canvas;
};

// One grey of the palette: a left click makes it the left button's grey, a right click the
// right button's. "L" and "R" mark the two chosen greys.
class GreySwatch : public QWidget {
public:
    GreySwatch(LogoCanvas& canvas, GreyCode code, std::function<void()> changed, QWidget* parent)
        : QWidget(parent), m_canvas(canvas), m_code(code), m_changed(std::move(changed)) {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        static const char* const kNames[] = {"black", "dark grey", "light grey", "white"};
        setToolTip(QStringLiteral("%1: left click for the left button, right click for the "
                                  "right button")
                       .arg(QString::fromLatin1(kNames[code & 3u])));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(GreyRgb(m_code)));
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.setPen(m_code < 2 ? Qt::white : Qt::black);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        if (m_canvas.grey(MouseButton::Left) == m_code) {
            painter.drawText(QRect(3, 2, 14, 14), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("L"));
        }
        if (m_canvas.grey(MouseButton::Right) == m_code) {
            painter.drawText(QRect(width() - 17, height() - 16, 14, 14),
                             Qt::AlignRight | Qt::AlignBottom, QStringLiteral("R"));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (const std::optional<MouseButton> button = ToMouseButton(event->button())) {
            m_canvas.setGrey(*button, m_code);
            m_changed();
        }
    }

private:
    LogoCanvas& m_canvas;
    GreyCode m_code;
    std::function<void()> m_changed;
};

}  // namespace vantrel::app
