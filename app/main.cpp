// Vantrel's start-up: the application object, the main window Form1, the event loop.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/FirstPaintReport.h"
#include "app/Unit1.h"
#include "editor/EditorState.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int, char* argv[]) {
    // Without a display Qt would abort with a message about platform plugins; say what is
    // wrong instead.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "Vantrel is a desktop program and needs a display, but neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set.\n"
                     "Start it from a desktop session, or on a virtual X server:\n"
                     "    xvfb-run ./dev run\n");
        return 1;
    }

    // Vantrel takes no command line: Qt sees the program name only.
    static char fallbackName[] = "vantrel";
    int argc = 1;
    char* arguments[] = {argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    // fontconfig reads and parses its whole configuration the first time a font is asked for,
    // which the window does as it builds its captions: a quarter of the start-up. Read it on a
    // thread of its own while the application object connects to the display.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(argc, arguments);
    QApplication::setApplicationName(
        QString::fromUtf8(vantrel::kApplicationTitle.data(),
                          static_cast<qsizetype>(vantrel::kApplicationTitle.size())));
    QApplication::setApplicationVersion(QString::fromLatin1(vantrel::kVersion));

    fontConfiguration.join();
    TForm1 window;
    vantrel::bench::FirstPaintReport::installIfAsked(window);
    window.show();
    return QApplication::exec();
}
