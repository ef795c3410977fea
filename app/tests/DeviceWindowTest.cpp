// SPDX-License-Identifier: MIT
// The window against the device emulator on a pseudo-terminal: Download and Upload from the
// buttons, with their status texts in the title and the logos drawn in the frames.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/tests/ScriptedWindowUi.h"
#include "app/tests/WindowTestSupport.h"
#include "tests/support/EmulatorProcess.h"

namespace vantrel {
namespace {

// Each test gets a fresh temporary folder and an emulator serving a pseudo-terminal through the
// link com4 in that folder. It also gets a window tied to a ScriptedWindowUi and a list of every
// window title in the order it was set.
class WindowWithDevice : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApplication();
        ASSERT_TRUE(folder.isValid());
        // The link lives inside the temporary folder, so each test has its own and it goes away
        // with the folder.
        link = folder.filePath(QStringLiteral("com4"));
        emulator.start(QString::fromLocal8Bit(gbp::testing::EmulatorProgram()),
                       {QStringLiteral("--pty"), QStringLiteral("--link"), link,
                        QStringLiteral("--store"), folder.filePath(QStringLiteral("store"))});
        ASSERT_TRUE(emulator.waitForStarted(5000));
        QByteArray said;
        // Output is read until the first newline, or until 5 s pass with nothing more. The test
        // goes on only once the emulator has announced that it is serving.
        while (!said.contains('\n') && emulator.waitForReadyRead(5000)) {
            said += emulator.readAllStandardOutput();
        }
        ASSERT_TRUE(said.startsWith("gbp-emulator: serving on ")) << said.toStdString();
        // The device library's own setting: where COM4 is on this system.
        ::setenv("GBP_COM4", link.toLocal8Bit().constData(), 1);
        ::setenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit().constData(),
                 1);
        // The window is built only after GBP_COM4 and XDG_DATA_HOME are set. Script then ties it
        // to ui, whose boxes() the tests read after each click.
        form = std::make_unique<TForm1>();
        testing::Script(*form, ui);
        // The window is the connection's context, so the connection ends with it. Every title
        // change is appended, so a test can compare the whole sequence of status texts.
        QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(),
                         [this](const QString& title) { titles.push_back(title.toStdString()); });
    }

    // Both variables are removed so later tests in the process do not see them. The emulator is
    // then terminated and given up to 5 s to finish.
    void TearDown() override {
        ::unsetenv("GBP_COM4");
        ::unsetenv("XDG_DATA_HOME");
        emulator.terminate();
        emulator.waitForFinished(5000);
    }

    QTemporaryDir folder;
    QString link;
    QProcess emulator;
    testing::ScriptedWindowUi ui;
    // Members are destroyed in reverse order, so the window goes before the emulator process and
    // the folder it uses.
    std::unique_ptr<TForm1> form;
    std::vector<std::string> titles;
};

// The clicks run the whole exchange before returning: titles and boxes are checked right after.
// The last title is the plain window title again.
TEST_F(WindowWithDevice, DownloadShowsEachStepThenBothLogos) {
    testing::Find<QPushButton>(*form, "Button11")->click();

    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Initializing GBP mode ...", "Reading NVM entry ...",
                                        "Closing GBP mode ...", "Vantrel 1.1"}));
    EXPECT_TRUE(testing::Find<QPushButton>(*form, "Button1")->isEnabled());
    EXPECT_TRUE(testing::Find<QPushButton>(*form, "Button2")->isEnabled());
    // The emulator's sample logos fill both frames exactly.
    EXPECT_EQ(testing::Find<app::ImageControl>(*form, "Image1")->geometry(), QRect(8, 8, 96, 92));
    // Both frames are 96 × 92, at (8,8) and (8,120), which is exactly the size of the emulator's
    // sample logos.
    EXPECT_EQ(testing::Find<app::ImageControl>(*form, "Image2")->geometry(), QRect(8, 120, 96, 92));
    // The grabbed window at the first frame's place must equal the control's own image, which
    // shows the logo is drawn there unscaled.
    const QImage window = form->grab().toImage();
    const QImage logo = testing::Find<app::ImageControl>(*form, "Image1")->image();
    ASSERT_EQ(logo.size(), QSize(96, 92));
    EXPECT_EQ(window.copy(8, 8, 96, 92).convertToFormat(QImage::Format_RGB32),
              logo.convertToFormat(QImage::Format_RGB32));
}

// The test downloads first and keeps both the window's state and the store's raw bytes for entry
// 01-03. Clearing titles means only the upload's steps are compared. The upload reads the entry
// before erasing and writing it.
TEST_F(WindowWithDevice, UploadKeepsTheDeviceSectionThenWritesTheWindowOne) {
    testing::Find<QPushButton>(*form, "Button11")->click();
    const EditorState downloaded = form->state();
    QFile entry(folder.filePath(QStringLiteral("store/01-03.bin")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray sample = entry.readAll();
    entry.close();
    titles.clear();

    testing::Find<QPushButton>(*form, "Button12")->click();
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Initializing GBP mode ...", "Reading NVM entry ...",
                                        "Erasing NVM entry ...", "Writing NVM entry ...",
                                        "Closing GBP mode ...", "Vantrel 1.1"}));
    const QDir backups(folder.filePath(QStringLiteral("data/vantrel/backups")));
    const QStringList files = backups.entryList({QStringLiteral("*.sec")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Beside it, the port and device it came from.
    EXPECT_TRUE(backups.exists(files[0] + QStringLiteral(".origin")));
    // A backup is named after the entry, followed by a group of eight digits and a group of six,
    // and its bytes must be exactly what the store held before the upload.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^01-03-\\d{8}-\\d{6}\\.sec$"))
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    QFile backup(backups.filePath(files[0]));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), sample);

    // A second download reads back what the upload wrote. Matching the first download shows that
    // the window's own section went to the device unchanged.
    testing::Find<QPushButton>(*form, "Button11")->click();
    EXPECT_EQ(form->state().document.section, downloaded.document.section);
    EXPECT_EQ(form->state().images, downloaded.images);
}

// GBP_COM5 points to a path where nothing exists. Item index 4 selects the fifth port, so Download
// fails with exactly one Error box, Button1 stays disabled and the title returns to normal.
TEST_F(WindowWithDevice, OtherPortWithNothingThereShowsTheErrorBox) {
    ::setenv("GBP_COM5", folder.filePath(QStringLiteral("nothing")).toLocal8Bit().constData(), 1);
    testing::Find<app::RadioGroup>(*form, "RadioGroup1")->setItemIndex(4);
    testing::Find<QPushButton>(*form, "Button11")->click();
    ::unsetenv("GBP_COM5");

    ASSERT_EQ(ui.boxes().size(), 1U);
    EXPECT_EQ(ui.boxes()[0].title, "Error");
    EXPECT_FALSE(testing::Find<QPushButton>(*form, "Button1")->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantrel 1.1"));
}

}  // namespace
}  // namespace vantrel
