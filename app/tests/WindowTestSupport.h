// Helpers of the window tests: one QApplication for the whole test program, and a way to act
// on a modal dialog from inside its own event loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

namespace vantrel::testing {

// Creates the application object on first use; it lives until the test program ends.
inline void EnsureApplication() {
    static QApplication* application = [] {
        static int argc = 1;
        static char name[] = "vantrel_window_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

// A member to declare before any widget member, so that the application exists first.
struct ApplicationInstance {
    ApplicationInstance() { EnsureApplication(); }
};

// The window's element of that design name ("Button7", "Image1", ...).
template <class Control>
Control* Find(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::logic_error(std::string("no element named ") + name);
    }
    return control;
}

// Runs `action` on the next modal widget to open (a dialog or box started after this call).
inline void WhenModalOpens(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

}  // namespace vantrel::testing
