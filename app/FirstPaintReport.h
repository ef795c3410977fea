// SPDX-License-Identifier: MIT
// Start-up measurement hook shared by Vantrel and the bare comparison window: when the
// environment variable VANTREL_REPORT_FIRST_PAINT is set, the program prints the monotonic clock
// and its resident memory once its window has first been painted, then quits.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace vantrel::bench {

class FirstPaintReport : public QObject {
public:
    // Watches `window` when the report was asked for; otherwise does nothing.
    static void installIfAsked(QWidget& window) {
        if (std::getenv("VANTREL_REPORT_FIRST_PAINT") == nullptr) {
            return;
        }
        window.installEventFilter(new FirstPaintReport(&window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            // The children paint and the frame reaches the screen before queued calls run.
            QTimer::singleShot(0, this, [] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit FirstPaintReport(QObject* parent) : QObject(parent) {}

    static void report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long nanoseconds =
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        std::printf("first-paint-ns %lld rss-kb %ld\n", nanoseconds, residentKilobytes());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    static long residentKilobytes() {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                long kilobytes = 0;
                status >> kilobytes;
                return kilobytes;
            }
        }
        return -1;
    }

    bool m_reported = false;
};

}  // namespace vantrel::bench
