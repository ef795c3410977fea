// SPDX-License-Identifier: MIT
// Painting of the window's own elements.
#include "app/WindowControls.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace vantrel::app {
namespace {

const QColor kOutline(0, 0, 0);
// The two tones of an etched edge: the shadow line, then the highlight line beside it.
const QColor kEtchShadow(0x80, 0x80, 0x80);
const QColor kEtchHighlight(0xFF, 0xFF, 0xFF);

}  // namespace

QColor ColorFromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QImage ToImage(const Picture& picture) {
    if (!picture.isBitmap() || picture.width() <= 0 || picture.height() <= 0) {
        return {};
    }
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    const std::vector<Color>& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width());
        for (int x = 0; x < picture.width(); ++x) {
            const Color c = pixels[row + static_cast<std::size_t>(x)];
            line[x] = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>((c >> 16) & 0xFF));
        }
    }
    return image;
}

Picture FromImage(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Picture picture = Picture::bitmap(argb.width(), argb.height(), kWhite);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            const int alpha = qAlpha(p);
            const auto onWhite = [alpha](int channel) {
                return static_cast<Color>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
            };
            picture.setPixel(x, y,
                             onWhite(qRed(p)) | onWhite(qGreen(p)) << 8 | onWhite(qBlue(p)) << 16);
        }
    }
    return picture;
}

Shape::Shape(Kind kind, const QColor& fill, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_fill(fill) {}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (m_kind == Kind::Rectangle) {
        painter.fillRect(0, 0, w, h, m_fill);
        painter.fillRect(0, 0, w, 1, kOutline);
        painter.fillRect(0, h - 1, w, 1, kOutline);
        painter.fillRect(0, 0, 1, h, kOutline);
        painter.fillRect(w - 1, 0, 1, h, kOutline);
        return;
    }
    // The corners are arcs of an ellipse a quarter of the shorter side across.
    const qreal radius = (w < h ? w : h) / 4 / 2.0;
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(0, 0, width(), 1, kEtchShadow);
    painter.fillRect(0, 1, width(), 1, kEtchHighlight);
}

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::setControl(const PictureControl& control) {
    const int width = control.width < 0 ? 0 : control.width;
    const int height = control.height < 0 ? 0 : control.height;
    // A control of no size shows nothing, so its picture is not converted.
    m_image = width > 0 && height > 0 ? ToImage(control.picture) : QImage();
    setGeometry(control.left, control.top, width, height);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawImage(0, 0, m_image);
}

namespace {

// The focus rectangle of the platform the window was designed for: black dots on every other
// pixel, drawn over whatever the style painted.
void DrawFocusRectangle(QWidget& widget, const QRect& rectangle) {
    QPainter painter(&widget);
    QPen dots(Qt::black, 1);
    dots.setDashPattern({1, 1});
    painter.setPen(dots);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rectangle.adjusted(0, 0, -1, -1));
}

}  // namespace

FocusButton::FocusButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void FocusButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        DrawFocusRectangle(*this, rect().adjusted(3, 3, -3, -3));
    }
}

void FocusButton::keyPressEvent(QKeyEvent* event) {
    // Qt presses a button by Return only when it is a dialog's default; this window has none.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

FocusRadioButton::FocusRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

void FocusRadioButton::paintEvent(QPaintEvent* event) {
    QRadioButton::paintEvent(event);
    if (hasFocus()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        // Around the text and on to the item's right edge, one pixel clear of the text.
        const QRect text = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
        const int textHeight = fontMetrics().height();
        const QRect around = QRect(text.left(), (height() - textHeight) / 2 - 1,
                                   width() - text.left(), textHeight + 2)
                                 .intersected(rect());
        DrawFocusRectangle(*this, around);
    }
}

RadioGroup::RadioGroup(const QRect& geometry, const QStringList& items, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    setGeometry(geometry);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    setAutoFillBackground(true);

    // Rows share the height below a caption line left empty, the remainder split above and
    // below, so the items keep the places they would have with a caption.
    const int lineHeight = QFontMetrics(font()).height();
    const int count = static_cast<int>(items.size());
    const int usable = geometry.height() - lineHeight - 5;
    const int rowHeight = count > 0 ? usable / count : 0;
    const int topMargin = lineHeight + 1 + (count > 0 ? (usable % count) / 2 : 0);
    for (int i = 0; i < count; ++i) {
        auto* button = new FocusRadioButton(items[i], this);
        button->setGeometry(8, topMargin + i * rowHeight, geometry.width() - 10, rowHeight);
        m_group->addButton(button, i);
        m_buttons.append(button);
    }
    m_group->setExclusive(true);
    // The group is one stop in the tab order: only its selected item takes the focus by Tab,
    // the arrow keys move the selection within it.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (QAbstractButton* button = m_group->button(id)) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        }
    });
    for (QRadioButton* button : m_buttons) {
        button->setFocusPolicy(Qt::ClickFocus);
    }
}

int RadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
    }
}

void RadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame's top edge runs through the middle of the (empty) caption line.
    const int top = QFontMetrics(font()).height() / 2;
    const QRect frame(0, top, width() - 1, height() - top - 1);
    painter.setPen(kEtchShadow);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(kEtchHighlight);
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
}

}  // namespace vantrel::app
