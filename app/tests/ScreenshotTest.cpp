// The real program on a real X server: Vantrel is started under Xvfb, the screen is captured
// and the window is looked for and checked pixel by pixel. The capture is kept in the build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <optional>

#include "app/tests/StartWindowProbes.h"

namespace vantrel::testing {
namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Stops the process when the test ends, however it ends.
struct Running {
    QProcess process;
    ~Running() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

// The top-left corner of the client area: the first row, top to bottom, in which the
// background at x = 150 and x = 191 meets the control column's black left edge (x = 192) with
// white beyond. That is row 20, just below the start-up heading strip; row 0 does not count,
// where the strip's rounded corner shows the background at x = 191 but its outline runs
// through x = 150.
std::optional<QPoint> FindWindow(const QImage& screen) {
    auto is = [&screen](int x, int y, QRgb colour) {
        return screen.valid(x, y) && (screen.pixel(x, y) | 0xFF000000) == colour;
    };
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (is(x, y, kBackground) && is(x + 1, y, kBlack) && is(x + 2, y, kWhite) &&
                is(x - 41, y, kBackground)) {
                return QPoint(x - 191, y - 20);
            }
        }
    }
    return std::nullopt;
}

TEST(Screenshot, WindowIsCentredAndDrawnOnARealXServer) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString capture = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || capture.isEmpty()) {
        GTEST_SKIP() << "needs Xvfb and ImageMagick's import";
    }

    // Xvfb picks a free display itself and writes its number to standard output.
    Running server;
    server.process.start(
        xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.process.waitForStarted(5000));
    QByteArray number;
    while (!number.contains('\n') && server.process.waitForReadyRead(10000)) {
        number += server.process.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    Running vantrel;
    vantrel.process.setProcessEnvironment(environment);
    vantrel.process.setProcessChannelMode(QProcess::ForwardedChannels);
    vantrel.process.start(QStringLiteral(VANTREL_PROGRAM), {});
    ASSERT_TRUE(vantrel.process.waitForStarted(5000));

    const QString shotPath = QDir(QStringLiteral(VANTREL_SCREENSHOT_DIR))
                                 .filePath(QStringLiteral("vantrel-screenshot.png"));
    QImage screen;
    std::optional<QPoint> origin;
    std::optional<QPoint> previous;
    // Capture until the window has been painted and two captures in a row agree on where it is
    // (a capture may catch a frame that is still being drawn).
    for (int attempt = 0; attempt < 100; ++attempt) {
        QThread::msleep(100);
        ASSERT_EQ(vantrel.process.state(), QProcess::Running) << "Vantrel ended early";
        const int status = QProcess::execute(
            capture, {QStringLiteral("-display"), display, QStringLiteral("-window"),
                      QStringLiteral("root"), QStringLiteral("png:") + shotPath});
        if (status != 0 || !screen.load(shotPath)) {
            continue;
        }
        previous = origin;
        origin = FindWindow(screen);
        if (origin && previous == origin) {
            break;
        }
    }
    ASSERT_TRUE(origin.has_value() && previous == origin)
        << "no Vantrel window on the screen; see " << shotPath.toStdString();
    screen.copy(origin->x(), origin->y(), 281, 240)
        .save(QDir(QStringLiteral(VANTREL_SCREENSHOT_DIR))
                  .filePath(QStringLiteral("vantrel-window.png")));

    // Centred on the screen (an odd margin may fall either way).
    EXPECT_NEAR(origin->x(), (kScreenWidth - 281) / 2, 1);
    EXPECT_NEAR(origin->y(), (kScreenHeight - 240) / 2, 1);
    ExpectPixels(screen, kStartProbes, *origin);
    // Nothing of the window outside its 281 × 240 client area (no window manager draws frames).
    EXPECT_NE(screen.pixel(origin->x() + 281, origin->y() + 100) | 0xFF000000, kWhite);
    EXPECT_NE(screen.pixel(origin->x() - 1, origin->y() + 60) | 0xFF000000, kBackground);
}

}  // namespace
}  // namespace vantrel::testing
