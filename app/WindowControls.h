// SPDX-License-Identifier: MIT
// The window's self-painting elements: outlined shapes, the etched line, the picture controls
// that show a slot's PictureControl, and the radio group that picks the port.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "editor/EditorState.h"

class QButtonGroup;

namespace vantrel::app {

// A colour packed 0x00BBGGRR (the core's Color) as Qt's colour.
QColor ColorFromBgr(std::uint32_t bgr);

// The picture's pixels as an RGB32 image of the same size; a picture without pixels (no
// graphic, an icon or a metafile) gives a null image.
QImage ToImage(const Picture& picture);

// An image's pixels as a bitmap picture, transparent parts laid on white.
Picture FromImage(const QImage& image);

// A filled rectangle or rounded rectangle with a one-pixel black outline.
class Shape : public QWidget {
public:
    enum class Kind { Rectangle, RoundRect };

    Shape(Kind kind, const QColor& fill, QWidget* parent);

    Kind kind() const { return m_kind; }
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_fill;
};

// A lowered etched line along the top edge of its rectangle.
class Bevel : public QWidget {
public:
    explicit Bevel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows a PictureControl: the picture unscaled from the control's top-left corner, clipped to
// the control's width and height. Where the picture does not reach, what lies beneath shows.
class ImageControl : public QWidget {
public:
    explicit ImageControl(QWidget* parent);

    // Takes the control's place, size and a copy of its picture (none for a control of no size).
    void setControl(const PictureControl& control);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// A push button that shows the keyboard focus plainly, as a dotted rectangle inside its edge,
// whatever the style draws, and that Return and Enter press as Space does.
class FocusButton : public QPushButton {
public:
    FocusButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A radio item that shows the keyboard focus as a dotted rectangle around its text.
class FocusRadioButton : public QRadioButton {
public:
    FocusRadioButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A captionless group of radio buttons in one column, on a white ground inside an etched frame;
// exactly one item is selected at any time.
class RadioGroup : public QWidget {
public:
    RadioGroup(const QRect& geometry, const QStringList& items, QWidget* parent);

    // The selected item, 0 for the first.
    int itemIndex() const;
    void setItemIndex(int index);
    const QList<QRadioButton*>& buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};

}  // namespace vantrel::app
