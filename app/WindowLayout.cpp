// SPDX-License-Identifier: MIT
// The main window's elements and controls at their design places, and its fonts.
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/WindowLayout.h"

namespace vantrel::app {

namespace {

// The families of `wanted` that are installed, in their order; all of them when none is. Qt
// meets a family that is not installed by asking fontconfig to sort every installed font into a
// fallback list, once for each font, before the first paint; the next family of the list is
// what it then takes anyway.
QStringList InstalledFamilies(const QStringList& wanted) {
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            found.append(family);
        }
    }
    return found.isEmpty() ? wanted : found;
}

}  // namespace

// The design's fonts are Windows fonts; each list ends in a metric-compatible or close font
// that Linux systems carry. The window's captions are Latin text that every one of them holds
// and that needs no OpenType shaping: no font is merged in for missing characters (which would
// cost such a sort too) and harfbuzz is left out of the first paint (0.6 MB less in memory).
QFont DefaultFont() {
    QFont font;
    font.setFamilies(
        InstalledFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Sans")}));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setPixelSize(11);
    return font;
}

QFont LabelFont(int pixelSize) {
    QFont font;
    font.setFamilies(
        InstalledFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace vantrel::app

using vantrel::app::ColorFromBgr;
using vantrel::app::kShutdownGround;
using vantrel::app::kStrip;
using vantrel::app::kWhiteBgr;
using vantrel::app::LabelFont;
using vantrel::app::Shape;

void TForm1::buildElements() {
    // Created in drawing order: Qt stacks a later sibling above an earlier one.
    auto shape = [this](const char* name, Shape::Kind kind, QRect geometry, std::uint32_t fill) {
        auto* element = new Shape(kind, ColorFromBgr(fill), this);
        element->setObjectName(QString::fromLatin1(name));
        element->setGeometry(geometry);
        return element;
    };
    auto label = [this](const char* name, const QString& text, QRect geometry, int pixelSize) {
        auto* element = new QLabel(text, this);
        element->setObjectName(QString::fromLatin1(name));
        element->setTextFormat(Qt::PlainText);
        element->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        element->setFont(LabelFont(pixelSize));
        QPalette ink = element->palette();
        ink.setColor(QPalette::WindowText, Qt::black);
        element->setPalette(ink);
        element->setGeometry(geometry);
        return element;
    };
    auto image = [this](const char* name, const vantrel::PictureControl& design) {
        auto* element = new vantrel::app::ImageControl(this);
        element->setObjectName(QString::fromLatin1(name));
        element->setControl(design);
        return element;
    };

    shape("Shape3", Shape::Kind::Rectangle, {0, 110, 193, 112}, kShutdownGround);
    shape("Shape7", Shape::Kind::RoundRect, {0, 110, 193, 20}, kStrip);
    label("Label3", QStringLiteral("Shut down"), {107, 111, 83, 19}, 16);
    shape("Shape2", Shape::Kind::RoundRect, {0, 0, 193, 20}, kStrip);
    label("Label2", QStringLiteral("Start-up"), {107, 1, 61, 19}, 16);
    shape("Shape6", Shape::Kind::Rectangle, {7, 119, 98, 94}, kWhiteBgr);
    shape("Shape5", Shape::Kind::Rectangle, {7, 7, 98, 94}, kWhiteBgr);
    shape("Shape4", Shape::Kind::Rectangle, {0, 221, 193, 19}, kStrip);
    m_startupImage = image("Image1", m_state.image(vantrel::kStartupSlot));
    m_shutdownImage = image("Image2", m_state.image(vantrel::kShutdownSlot));
    label("Label1", QString::fromUtf8("Vantrel \u2013 logo editor"), {5, 223, 182, 15}, 12);
    // Only the left edge of its outline, at x = 192, lies inside the client area.
    shape("Shape1", Shape::Kind::Rectangle, {192, -1, 90, 242}, kWhiteBgr);
    auto* bevel = new vantrel::app::Bevel(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(199, 182, 78, 9);
}

void TForm1::buildControls() {
    auto button = [this](const char* name, const char* caption, QRect geometry) {
        // Captions carry no '&', so no control gets a keyboard accelerator.
        auto* control = new vantrel::app::FocusButton(QString::fromLatin1(caption), this);
        control->setObjectName(QString::fromLatin1(name));
        control->setAutoDefault(false);
        control->setDefault(false);
        control->setGeometry(geometry);
        return control;
    };

    m_downloadButton = button("Button11", "Download", {201, 127, 72, 25});
    m_loadStartupButton = button("Button7", "Load BMP", {116, 58, 67, 20});
    m_loadShutdownButton = button("Button8", "Load BMP", {116, 170, 67, 20});
    m_saveStartupButton = button("Button1", "Save BMP", {116, 78, 67, 20});
    m_saveShutdownButton = button("Button2", "Save BMP", {116, 190, 67, 20});
    m_portGroup = new vantrel::app::RadioGroup(
        {201, 2, 73, 121},
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
         QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")},
        this);
    m_portGroup->setObjectName(QStringLiteral("RadioGroup1"));
    m_portGroup->setItemIndex(3);
    m_uploadButton = button("Button12", "Upload", {201, 153, 72, 25});
    m_saveSectionButton = button("Button13", "Save section", {201, 212, 72, 25});
    m_loadSectionButton = button("Button14", "Load section", {201, 186, 72, 25});

    QList<QWidget*> tabOrder{m_downloadButton, m_loadStartupButton, m_loadShutdownButton,
                             m_saveStartupButton, m_saveShutdownButton};
    for (QRadioButton* item : m_portGroup->buttons()) {
        tabOrder.append(item);
    }
    tabOrder << m_uploadButton << m_saveSectionButton << m_loadSectionButton;
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    m_downloadButton->setFocus();

    connect(m_loadStartupButton, &QPushButton::clicked, this, &TForm1::loadStartupPicture);
    connect(m_loadShutdownButton, &QPushButton::clicked, this, &TForm1::loadShutdownPicture);
    connect(m_saveStartupButton, &QPushButton::clicked, this, &TForm1::saveStartupPicture);
    connect(m_saveShutdownButton, &QPushButton::clicked, this, &TForm1::saveShutdownPicture);
    connect(m_loadSectionButton, &QPushButton::clicked, this, &TForm1::loadSection);
    connect(m_saveSectionButton, &QPushButton::clicked, this, &TForm1::saveSection);
    connect(m_downloadButton, &QPushButton::clicked, this, &TForm1::download);
    connect(m_uploadButton, &QPushButton::clicked, this, &TForm1::upload);
}
