// SPDX-License-Identifier: MIT
// The yardstick of the start-up benchmark: an empty Qt window of Vantrel's size.
#include <QApplication>
#include <QWidget>

#include "app/FirstPaintReport.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(281, 240);
    window.setWindowTitle(QStringLiteral("Bare window"));
    vantrel::bench::FirstPaintReport::installIfAsked(window);
    window.show();
    return QApplication::exec();
}
