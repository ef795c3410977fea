// SPDX-License-Identifier: MIT
// Vantrel's start-up: the application object, the main window Form1, the event loop.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/FirstPaintReport.h"
#include "app/StartOptions.h"
#include "app/StartupFile.h"
#include "app/Unit1.h"
#include "editor/EditorState.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int argc, char* argv[]) {
    // --help and --version need no display, and a wrong command line no window.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const vantrel::app::StartOptions options =
        vantrel::app::ReadStartOptions(args, std::cout, std::cerr);
    if (options.exitStatus) {
        std::cout.flush();
        return std::cout ? *options.exitStatus : 1;
    }

    // Without a display Qt would abort with a message about platform plugins; say what is
    // wrong instead.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "Vantrel is a desktop program and needs a display, but neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set.\n"
                     "Start it from a desktop session, or on a virtual X server:\n"
                     "    xvfb-run vantrel\n");
        return 1;
    }

    // Qt sees the program name only: the command line is Vantrel's own.
    static char fallbackName[] = "vantrel";
    int qtArgc = 1;
    char* arguments[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    // fontconfig reads and parses its whole configuration the first time a font is asked for,
    // which the window does as it builds its captions: a quarter of the start-up. Read it on a
    // thread of its own while the application object connects to the display.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(qtArgc, arguments);
    QApplication::setApplicationName(
        QString::fromUtf8(vantrel::kApplicationTitle.data(),
                          static_cast<qsizetype>(vantrel::kApplicationTitle.size())));
    QApplication::setApplicationVersion(QString::fromLatin1(vantrel::kVersion));

    fontConfiguration.join();
    TForm1 window;
    vantrel::bench::FirstPaintReport::installIfAsked(window);
    window.show();
    // Once the window is up, so that a box about the file stands over it.
    if (!options.file.empty()) {
        QTimer::singleShot(0, &window, [&window, &options] {
            vantrel::app::LoadSectionAtStart(window, options.file);
        });
    }
    return QApplication::exec();
}
