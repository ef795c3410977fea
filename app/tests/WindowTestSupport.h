// SPDX-License-Identifier: MIT
// Helpers of the window tests: one QApplication for the whole test program, and a way to act
// on a modal dialog from inside its own event loop.
#pragma once

#include <link.h>
#include <stdlib.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::testing {

// Creates the application object on first use; it lives until the test program ends.
inline void EnsureApplication() {
    static QApplication* application = [] {
        // The window's tests never read or write the user's own configuration.
        static QTemporaryDir configuration;
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()).constData(), 1);
        static int argc = 1;
        static char name[] = "vantrel_window_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

// The file names of the shared objects loaded in this process that contain any of `parts`.
inline std::vector<std::string> LoadedObjectsNamed(const std::vector<std::string>& parts) {
    struct Search {
        const std::vector<std::string>* parts;
        std::vector<std::string> found;
    } search{&parts, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            for (const std::string& part : *s->parts) {
                if (name.find(part) != std::string::npos) {
                    s->found.push_back(name);
                    break;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

// The converter's outside libraries and the module that holds its decoders of them.
inline const std::vector<std::string> kPictureLibraries = {"vantrel-picture-decoders", "libtiff.",
                                                           "libjpeg.", "libgif.", "libwebp."};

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
