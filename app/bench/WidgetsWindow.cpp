// SPDX-License-Identifier: MIT
// A second yardstick of the start-up benchmark: the window's Qt widgets alone (its three
// captions, eight push buttons and six radio buttons, in its fonts and places) and none of
// Vantrel's code. What Vantrel needs beyond this is its own.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <thread>

#include "app/FirstPaintReport.h"

namespace {

// Builds one font for an exact pixel size. The SansSerif hint is what Qt falls back on when the
// family is missing. NoFontMerging stops Qt from taking glyphs from other fonts, and
// PreferNoShaping lets it skip text shaping where the text allows that.
QFont Font(const char* family, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QString::fromLatin1(family)});
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setBold(bold);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

int main(int argc, char* argv[]) {
    // FcInit runs on its own thread while QApplication connects to the display. The join comes
    // before any widget is built, because the captions are the first to ask for a font.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(argc, argv);
    fontConfiguration.join();
    QWidget window;
    // The size is fixed and no layout is used, so every widget stays at the absolute rectangle it
    // is given below.
    window.setFixedSize(281, 240);
    window.setWindowTitle(QStringLiteral("Widgets window"));
    window.setFont(Font("Liberation Sans", 11, false));
    // Each caption has its text, its rectangle in the window and its pixel size. All three
    // captions are bold.
    const struct {
        const char* text;
        QRect place;
        int pixelSize;
    } labels[] = {{"Shut down", {107, 111, 83, 19}, 16},
                  {"Start-up", {107, 1, 61, 19}, 16},
                  {"Vantrel \u2013 logo editor", {5, 223, 182, 15}, 12}};
    for (const auto& l : labels) {
        // Each label is parented to the window, so Qt deletes it with the window and no explicit
        // delete is needed.
        auto* label = new QLabel(QString::fromUtf8(l.text), &window);
        label->setFont(Font("Liberation Sans", l.pixelSize, true));
        label->setGeometry(l.place);
    }
    const struct {
        const char* text;
        QRect place;
    } buttons[] = {{"Download", {201, 127, 72, 25}},     {"Load BMP", {116, 58, 67, 20}},
                   {"Load BMP", {116, 170, 67, 20}},     {"Save BMP", {116, 78, 67, 20}},
                   {"Save BMP", {116, 190, 67, 20}},     {"Upload", {201, 153, 72, 25}},
                   {"Save section", {201, 212, 72, 25}}, {"Load section", {201, 186, 72, 25}}};
    for (const auto& b : buttons) {
        (new QPushButton(QString::fromLatin1(b.text), &window))->setGeometry(b.place);
    }
    // Six radio buttons, COM1 to COM6, are stacked 17 pixels apart from y = 18; for example, i = 5
    // sits at y = 103. As siblings under one parent they exclude each other, and only i == 3
    // (COM4) starts checked.
    for (int i = 0; i < 6; ++i) {
        auto* radio = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), &window);
        radio->setGeometry(209, 18 + i * 17, 63, 17);
        radio->setChecked(i == 3);
    }
    vantrel::bench::FirstPaintReport::installIfAsked(window);
    window.show();
    return QApplication::exec();
}
