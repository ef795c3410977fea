// SPDX-License-Identifier: MIT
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
#include <string>
#include <utility>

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

// Xvfb on a display of its own, Vantrel on it, and captures of the whole screen.
class XSession {
public:
    // False, with the reason in `why`, when the tools are missing.
    bool start(std::string& why) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_capture = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (xvfb.isEmpty() || m_capture.isEmpty()) {
            why = "needs Xvfb and ImageMagick's import";
            return false;
        }
        // Xvfb picks a free display itself and writes its number to standard output. Without
        // -noreset it resets whenever its last client leaves (a capture, xdotool) and drops a
        // client connecting at that moment.
        m_server.process.start(
            xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.process.waitForStarted(5000)) {
            why = "Xvfb did not start";
            return false;
        }
        QByteArray number;
        while (!number.contains('\n') && m_server.process.waitForReadyRead(10000)) {
            number += m_server.process.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            why = "Xvfb gave no display number";
            return false;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.insert(QStringLiteral("DISPLAY"), m_display);

        m_vantrel.process.setProcessEnvironment(m_environment);
        m_vantrel.process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_vantrel.process.start(QStringLiteral(VANTREL_PROGRAM), {});
        if (!m_vantrel.process.waitForStarted(5000)) {
            why = "Vantrel did not start";
            return false;
        }
        return true;
    }

    bool running() const { return m_vantrel.process.state() == QProcess::Running; }

    // A capture of the whole screen, kept at `path`; a null image when it failed.
    QImage capture(const QString& path) const {
        QImage screen;
        const int status = QProcess::execute(
            m_capture, {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                        QStringLiteral("root"), QStringLiteral("png:") + path});
        if (status != 0 || !screen.load(path)) {
            return {};
        }
        return screen;
    }

    // Captures until the window has been painted and two captures in a row agree on where it
    // is (a capture may catch a frame that is still being drawn). The last capture and the
    // window's place, if found.
    std::pair<QImage, std::optional<QPoint>> findWindow(const QString& path) const {
        QImage screen;
        std::optional<QPoint> origin;
        std::optional<QPoint> previous;
        for (int attempt = 0; attempt < 100 && running(); ++attempt) {
            QThread::msleep(100);
            screen = capture(path);
            if (screen.isNull()) {
                continue;
            }
            previous = origin;
            origin = FindWindow(screen);
            if (origin && previous == origin) {
                return {screen, origin};
            }
        }
        return {screen, std::nullopt};
    }

    // Runs xdotool on the display; false when it failed or is missing.
    bool xdotool(const QStringList& arguments) const {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (program.isEmpty()) {
            return false;
        }
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(program, arguments);
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

private:
    Running m_server;
    Running m_vantrel;
    QString m_capture;
    QString m_display;
    QProcessEnvironment m_environment;
};

QString InBuildFolder(const char* name) {
    return QDir(QStringLiteral(VANTREL_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name));
}

TEST(Screenshot, WindowIsCentredAndDrawnOnARealXServer) {
    XSession session;
    std::string why;
    if (!session.start(why)) {
        GTEST_SKIP() << why;
    }
    const QString shotPath = InBuildFolder("vantrel-screenshot.png");
    const auto [screen, origin] = session.findWindow(shotPath);
    ASSERT_TRUE(origin.has_value())
        << "no Vantrel window on the screen; see " << shotPath.toStdString();
    screen.copy(origin->x(), origin->y(), 281, 240).save(InBuildFolder("vantrel-window.png"));

    // Centred on the screen (an odd margin may fall either way).
    EXPECT_NEAR(origin->x(), (kScreenWidth - 281) / 2, 1);
    EXPECT_NEAR(origin->y(), (kScreenHeight - 240) / 2, 1);
    ExpectPixels(screen, kStartProbes, *origin);
    // Nothing of the window outside its 281 × 240 client area (no window manager draws frames).
    EXPECT_NE(screen.pixel(origin->x() + 281, origin->y() + 100) | 0xFF000000, kWhite);
    EXPECT_NE(screen.pixel(origin->x() - 1, origin->y() + 60) | 0xFF000000, kBackground);
}

// A person's way through the logo editor: a double-click on the start-up frame opens it, the
// keyboard sets two pixels, Return confirms, and the window shows the new logo.
TEST(Screenshot, EditorOpensOnADoubleClickAndItsLogoShowsInTheWindow) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "needs xdotool";
    }
    XSession session;
    std::string why;
    if (!session.start(why)) {
        GTEST_SKIP() << why;
    }
    const QString shotPath = InBuildFolder("vantrel-editor-screenshot.png");
    const auto [before, origin] = session.findWindow(shotPath);
    ASSERT_TRUE(origin.has_value()) << "no Vantrel window; see " << shotPath.toStdString();
    ASSERT_TRUE(
        session.xdotool({QStringLiteral("mousemove"), QString::number(origin->x() + 56),
                         QString::number(origin->y() + 54), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                         QStringLiteral("80"), QStringLiteral("1")}));
    ASSERT_TRUE(session.xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                 QStringLiteral("--name"), QStringLiteral("Start-up logo")}))
        << "the editor did not open";
    QThread::msleep(500);
    // The cursor starts at the top-left pixel; Space sets it in the left button's grey, black.
    for (const char* key : {"space", "Right", "space", "Return"}) {
        ASSERT_TRUE(session.xdotool({QStringLiteral("key"), QString::fromLatin1(key)}));
        QThread::msleep(150);
    }
    QImage screen;
    for (int attempt = 0; attempt < 50; ++attempt) {
        QThread::msleep(100);
        screen = session.capture(shotPath);
        if (!screen.isNull() &&
            (screen.pixel(origin->x() + 8, origin->y() + 8) | 0xFF000000) == kBlack) {
            break;
        }
    }
    ASSERT_FALSE(screen.isNull());
    // The white 96 × 92 logo fills the frame from (8, 8): its two black pixels, then white.
    EXPECT_EQ(screen.pixel(origin->x() + 8, origin->y() + 8) | 0xFF000000, kBlack);
    EXPECT_EQ(screen.pixel(origin->x() + 9, origin->y() + 8) | 0xFF000000, kBlack);
    EXPECT_EQ(screen.pixel(origin->x() + 10, origin->y() + 8) | 0xFF000000, kWhite);
    EXPECT_EQ(screen.pixel(origin->x() + 8, origin->y() + 9) | 0xFF000000, kWhite);
    EXPECT_EQ(screen.pixel(origin->x() + 103, origin->y() + 99) | 0xFF000000, kWhite);
    EXPECT_TRUE(session.running());
}

}  // namespace
}  // namespace vantrel::testing
