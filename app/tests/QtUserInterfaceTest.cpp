// SPDX-License-Identifier: MIT
// Qt's dialogs and boxes behind the operations: their designs, what they return, what they
// remember between runs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "app/QtUserInterface.h"
#include "app/Unit1.h"
#include "app/WindowIcon.h"
#include "app/tests/WindowTestSupport.h"

namespace vantrel::app {
namespace {

// Each test gets a fresh QtUserInterface whose dialogs are parented to a plain window, plus a
// temporary folder for the files the dialogs are shown. Members are built in declaration order, so
// window exists before ui takes its address, and ui is destroyed first.
class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApplication();
        // QTemporaryDir can fail to create its folder, and then every inFolder path would point
        // nowhere.
        ASSERT_TRUE(folder.isValid());
    }

    QString inFolder(const char* name) const {
        // Joins the name onto the temporary folder's path, so "a.ico" becomes <folder>/a.ico.
        // Nothing is created on disk.
        return QDir(folder.path()).filePath(QString::fromLatin1(name));
    }

    testing::ApplicationInstance application;
    QTemporaryDir folder;
    QWidget window;
    QtUserInterface ui{&window};
};

// The entries of the file-type list as the user reads them.
QStringList ShownFilters(QFileDialog& dialog) {
    QStringList shown;
    // Looks the combo box up by the object name it has in Qt's non-native file dialog. With no
    // such child the list stays empty, so the comparison fails instead of crashing.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count(); ++i) {
            shown << types->itemText(i);
        }
    }
    return shown;
}

TEST_F(QtDialogs, EachDialogHasItsTitleFiltersAndOptions) {
    // One design per dialog: the title, the filter texts in list order, the suffix Qt appends to a
    // typed name, and whether it is a save dialog.
    struct Design {
        FileDialog dialog;
        const char* title;
        QStringList filters;
        const char* defaultSuffix;
        bool save;
    };
    const QStringList sectionFilters = {"Section 01-03 (Logos)", "Sections", "Any file"};
    const std::vector<Design> designs = {
        {FileDialog::openpic,
         "Load picture",
         {"All (*.dib;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "Device Independent Bitmap (*.dib)",
          "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"},
         "bmp",
         false},
        {FileDialog::savepicdlg, "Save file", {"Bitmaps (*.bmp)"}, "bmp", true},
        {FileDialog::opensec, "Load section file", sectionFilters, "", false},
        {FileDialog::savesec, "Save section", sectionFilters, "", true},
    };
    for (const Design& design : designs) {
        SCOPED_TRACE(design.title);
        QFileDialog& dialog = ui.fileDialog(design.dialog);
        EXPECT_EQ(dialog.windowTitle().toStdString(), design.title);
        EXPECT_EQ(ShownFilters(dialog), design.filters);
        // On a dialog that has never run, the first filter entry is the selected one.
        EXPECT_EQ(dialog.selectedNameFilter(), design.filters.front());
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), design.defaultSuffix);
        EXPECT_EQ(dialog.acceptMode(),
                  design.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        // Only the non-native dialog has child widgets, such as the file-type combo and the
        // preview label, that findChild can reach.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        if (design.save) {
            // With no confirmation, no second box opens when a save replaces a file;
            // SaveDialogsReplaceAnExistingFileWithoutAsking relies on this.
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        }
        EXPECT_EQ(dialog.parentWidget(), &window);
    }
}

TEST_F(QtDialogs, FiltersMatchTheirPatterns) {
    // The shown text keeps its own parentheses; the patterns Qt filters by must still work.
    QFile::copy(QStringLiteral(":/icon/vantrel.ico"), inFolder("a.ico"));
    for (const char* name : {"01-03.sec", "other.sec", "notes", "logo.bmp", "photo.jpeg"}) {
        QFile file(inFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        FileDialog dialog;
        int filter;
        const char* name;
        bool matches;
    };
    // Indices follow each dialog's own list. For opensec, 0 is the 01-03 entry, 1 is all sections
    // and 2 is any file. For openpic, 0 is "All" and 4 is the bitmaps entry, which rejects a JPEG.
    const std::vector<Case> cases = {
        {FileDialog::opensec, 0, "01-03.sec", true}, {FileDialog::opensec, 0, "other.sec", false},
        {FileDialog::opensec, 1, "other.sec", true}, {FileDialog::opensec, 2, "notes", true},
        {FileDialog::openpic, 0, "logo.bmp", true},  {FileDialog::openpic, 0, "photo.jpeg", true},
        {FileDialog::openpic, 0, "notes", false},    {FileDialog::openpic, 4, "photo.jpeg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog& dialog = ui.fileDialog(c.dialog);
        // nameFilters() gives the whole filters, which can differ from the shown text. The shown
        // "Section 01-03 (Logos)" must still match 01-03.sec through its patterns.
        const QString filter = dialog.nameFilters().at(c.filter);
        // The patterns are the text after the last '(' without the closing ')', so "Bitmaps
        // (*.bmp)" gives "*.bmp". Taking the last parenthesis skips any that belong to the
        // description itself.
        const QString patterns = filter.mid(filter.lastIndexOf(u'(') + 1).chopped(1);
        bool matched = false;
        // A file matches when any one of the space-separated patterns matches its name.
        for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts)) {
            matched = matched || QDir::match(pattern, QString::fromLatin1(c.name));
        }
        EXPECT_EQ(matched, c.matches) << filter.toStdString();
    }
}

TEST_F(QtDialogs, SectionDialogsAddTheBackupAndRecoveryFoldersToQtsPlaces) {
    // These follow <XDG_DATA_HOME>/vantrel/, the layout the section dialogs are expected to find.
    const QString backups = inFolder("data/vantrel/backups");
    const QString recovery = inFolder("data/vantrel/recovery");
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(QDir().mkpath(recovery));
    ::setenv("XDG_DATA_HOME", inFolder("data").toLocal8Bit().constData(), 1);
    // A new interface is made after the variable is set, so the dialogs checked are built with the
    // temporary data folder.
    QtUserInterface fresh(&window);
    // The picture dialog gets no added places, so its side bar serves as Qt's default list to
    // compare against.
    const QList<QUrl> defaults = fresh.fileDialog(FileDialog::openpic).sidebarUrls();
    for (FileDialog which : {FileDialog::opensec, FileDialog::savesec}) {
        QList<QUrl> expected = defaults;
        expected.append(QUrl::fromLocalFile(backups));
        // The backup folder comes before the recovery folder, and both come after Qt's own places.
        expected.append(QUrl::fromLocalFile(recovery));
        EXPECT_EQ(fresh.fileDialog(which).sidebarUrls(), expected);
    }
    ::unsetenv("XDG_DATA_HOME");
}

// Qt keeps a file dialog's side bar in QtProject.conf, which every Qt program of the user
// shares: the backup place is shown in Vantrel's dialogs alone and never kept there. (The test
// program's configuration folder is a temporary one, never the user's.)
TEST_F(QtDialogs, BackupPlaceIsNotKeptInQtsSharedSettings) {
    const QString backups = inFolder("data/vantrel/backups");
    ASSERT_TRUE(QDir().mkpath(backups));
    // Saved so the variable can be set back before the settings are read, leaving later tests
    // their original data folder.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", inFolder("data").toLocal8Bit().constData(), 1);
    {
        // The inner scope destroys the interface and its dialogs before the shared settings are
        // read.
        QWidget owner;
        QtUserInterface fresh(&owner);
        for (FileDialog which : {FileDialog::opensec, FileDialog::savesec}) {
            ASSERT_TRUE(
                fresh.fileDialog(which).sidebarUrls().contains(QUrl::fromLocalFile(backups)));
        }
    }
    ::setenv("XDG_DATA_HOME", dataHome.constData(), 1);
    const QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
    // Guards against reading the user's own QtProject settings: the file must lie under the test
    // program's XDG_CONFIG_HOME.
    ASSERT_TRUE(shared.fileName().startsWith(QFile::decodeName(qgetenv("XDG_CONFIG_HOME"))))
        << shared.fileName().toStdString();
    // Qt did keep the side bar: the test sees what it kept.
    ASSERT_TRUE(shared.contains(QStringLiteral("FileDialog/shortcuts")));
    const QStringList kept = shared.value(QStringLiteral("FileDialog/shortcuts")).toStringList();
    // The side bar is stored as URL strings, so the backup folder is looked up in that form.
    EXPECT_FALSE(kept.contains(QUrl::fromLocalFile(backups).toString()))
        << kept.join(u' ').toStdString();
}

TEST_F(QtDialogs, PictureDialogsPreviewTheFileUnderTheCursor) {
    // Section dialogs carry no preview label at all.
    for (FileDialog which : {FileDialog::opensec, FileDialog::savesec}) {
        EXPECT_EQ(ui.fileDialog(which).findChild<QLabel*>(QStringLiteral("picturePreview")),
                  nullptr);
    }
    // Only the sizes matter to the preview; the pixel contents are never looked at.
    QImage(300, 150, QImage::Format_RGB32).save(inFolder("wide.bmp"));
    QImage(20, 10, QImage::Format_RGB32).save(inFolder("small.bmp"));
    {
        QFile text(inFolder("notes.bmp"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // A file with a .bmp name but no picture data, so the preview has to go by content rather
        // than name.
        text.write("not a picture");
    }
    struct Case {
        const char* name;
        QSize shown;  // empty: nothing shown
    };
    // Shrunk to fit 128 pixels, never enlarged; a file that is no picture clears the preview.
    const std::vector<Case> cases = {
        {"wide.bmp", {128, 64}}, {"notes.bmp", {}}, {"small.bmp", {20, 10}}, {"missing.bmp", {}}};
    // wide.bmp (300 by 150) shrinks by 128/300 to 128 by 64, and small.bmp stays 20 by 10. The
    // order puts a failing file right after wide.bmp, so a stale preview would be caught.
    for (FileDialog which : {FileDialog::openpic, FileDialog::savepicdlg}) {
        QFileDialog& dialog = ui.fileDialog(which);
        auto* preview = dialog.findChild<QLabel*>(QStringLiteral("picturePreview"));
        ASSERT_NE(preview, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Emitting the dialog's own signal takes the place of the user moving onto the file.
            // The preview updates before the emit returns, since sender and receiver share a
            // thread.
            Q_EMIT dialog.currentChanged(inFolder(c.name));
            // A null pixmap counts as nothing shown and is compared with the case's empty QSize.
            EXPECT_EQ(preview->pixmap().isNull() ? QSize() : preview->pixmap().size(), c.shown);
        }
    }
}

TEST_F(QtDialogs, RemembersTheLastConfirmedFileAndFilter) {
    struct Case {
        FileDialog dialog;
        int filter;
        const char* shown;
        const char* name;
    };
    // Entries whose own text ends in parentheses are the ones easily lost.
    const std::vector<Case> cases = {
        {FileDialog::opensec, 1, "Sections", "kept.sec"},
        {FileDialog::openpic, 3, "JPEG Image File (*.jpeg)", "kept.jpeg"},
        {FileDialog::savesec, 2, "Any file", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString chosen = inFolder(c.name);
        {
            QFile file(chosen);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        testing::WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Filter and file are chosen before accepting, as the user would choose them; the
            // accept is what makes them remembered.
            dialog->selectNameFilter(dialog->nameFilters().at(c.filter));
            dialog->selectFile(chosen);
            static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
        });
        // execute returns the chosen path in the local 8-bit file-name encoding, and nullopt when
        // the dialog is rejected.
        EXPECT_EQ(ui.execute(c.dialog), QFile::encodeName(chosen).toStdString());

        // The next run opens with both, and a cancelled run forgets neither.
        for (int run = 0; run < 2; ++run) {
            QString filterAtOpen;
            QStringList filesAtOpen;
            testing::WhenModalOpens([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                filterAtOpen = dialog->selectedNameFilter();
                filesAtOpen = dialog->selectedFiles();
                dialog->reject();
            });
            EXPECT_EQ(ui.execute(c.dialog), std::nullopt);
            EXPECT_EQ(filterAtOpen.toStdString(), c.shown);
            EXPECT_EQ(filesAtOpen, QStringList{chosen});
        }
    }
    // Each dialog remembers its own: the picture save dialog has nothing yet.
    QStringList saveFilesAtOpen;
    testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        saveFilesAtOpen = dialog->selectedFiles();
        dialog->reject();
    });
    // savepicdlg was never accepted in this test, so at most a folder can be selected when it
    // opens.
    EXPECT_EQ(ui.execute(FileDialog::savepicdlg), std::nullopt);
    for (const QString& file : saveFilesAtOpen) {
        // Qt may open it in the folder last visited, but with no file chosen in it.
        EXPECT_TRUE(QFileInfo(file).isDir()) << file.toStdString();
    }
}

// Whichever form Qt reports the chosen entry in, the description alone or the whole filter,
// the same entry is remembered; the dialog's own list gives the whole filters.
TEST_F(QtDialogs, FilterEntryIsFoundByItsDescriptionOrItsWholeFilter) {
    struct Case {
        FileDialog dialog;
        const char* description;
        int index;
    };
    // Each case gives a filter by its shown description and its index in the dialog's list. Both
    // that text and the whole filter from nameFilters() must map to the index.
    const Case cases[] = {
        {FileDialog::opensec, "Section 01-03 (Logos)", 0},
        {FileDialog::opensec, "Sections", 1},
        {FileDialog::savesec, "Any file", 2},
        {FileDialog::openpic, "All (*.dib;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", 0},
        {FileDialog::openpic, "JPEG Image File (*.jpeg)", 3},
        {FileDialog::savepicdlg, "Bitmaps (*.bmp)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QString whole = ui.fileDialog(c.dialog).nameFilters().at(c.index);
        EXPECT_EQ(NameFilterIndex(c.dialog, QString::fromUtf8(c.description)), c.index);
        EXPECT_EQ(NameFilterIndex(c.dialog, whole), c.index) << whole.toStdString();
    }
    // A whole filter with the right patterns resolves; one whose description matches but whose
    // patterns differ gives -1.
    EXPECT_EQ(NameFilterIndex(FileDialog::opensec, QStringLiteral("Sections (*.sec)")), 1);
    EXPECT_EQ(NameFilterIndex(FileDialog::opensec, QStringLiteral("Sections (*.bmp)")), -1);
    // The lookup is per dialog: a section description is unknown to the picture save dialog.
    EXPECT_EQ(NameFilterIndex(FileDialog::savepicdlg, QStringLiteral("Sections")), -1);
}

TEST_F(QtDialogs, OpenDialogsAcceptANameThatNamesNoFile) {
    // In AnyFile mode an open dialog accepts a name with no file behind it, and execute still
    // returns the path.
    for (FileDialog which : {FileDialog::opensec, FileDialog::openpic}) {
        const QString missing = inFolder("missing.bmp");
        testing::WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(missing);
            static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
        });
        EXPECT_EQ(ui.execute(which), QFile::encodeName(missing).toStdString());
    }
}

TEST_F(QtDialogs, SaveDialogsReplaceAnExistingFileWithoutAsking) {
    const QString existing = inFolder("there.bmp");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
    });
    // Since overwriting is not confirmed, accepting returns the path at once and no second modal
    // opens for WhenModalOpens to handle.
    EXPECT_EQ(ui.execute(FileDialog::savepicdlg), QFile::encodeName(existing).toStdString());
}

TEST_F(QtDialogs, BoxesShowTitleTextIconAndOneOkButton) {
    struct Case {
        std::function<void()> show;
        const char* title;
        const char* text;
        QMessageBox::Icon icon;
        // Stays empty when the call passes no details.
        const char* details = "";
    };
    const std::vector<Case> cases = {
        {[&] { ui.messageBox("Unable to initialize GBP mode", "Error"); }, "Error",
         "Unable to initialize GBP mode", QMessageBox::NoIcon},
        {[&] { ui.errorBox("File not found."); }, "Vantrel", "File not found.",
         QMessageBox::Critical},
        // Text that looks like markup is shown as it stands.
        {[&] { ui.errorBox("<b>x</b>."); }, "Vantrel", "<b>x</b>.", QMessageBox::Critical},
        // The reason goes into the box's "Show details" part; the text stays as it is.
        {[&] {
             ui.messageBox("Unable to initialize GBP mode", "Error",
                           "COM4 (/dev/ttyS3): no such device");
         },
         "Error", "Unable to initialize GBP mode", QMessageBox::NoIcon,
         "COM4 (/dev/ttyS3): no such device"},
        {[&] { ui.errorBox("File not found.", "/tmp/none.sec"); }, "Vantrel", "File not found.",
         QMessageBox::Critical, "/tmp/none.sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString title, text, details;
        // The starting values differ from every expected one, so if no box opens, the icon and
        // format checks fail instead of passing by default.
        QMessageBox::Icon icon = QMessageBox::Question;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format = Qt::RichText;
        testing::WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            details = box->detailedText();
            icon = box->icon();
            buttons = box->standardButtons();
            format = box->textFormat();
            box->accept();
        });
        // The box is modal, so show() returns only after the callback has read the box and
        // accepted it.
        c.show();
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_EQ(details.toStdString(), c.details);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Plain text format is why the markup-looking case is shown as it stands.
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST(WindowIcon, HoldsSixImagesInTwoColourDepths) {
    // The ICO header holds a reserved zero, the type and the image count, each as a little-endian
    // 16-bit value. One 16-byte directory entry per image follows it.
    QFile file(QStringLiteral(":/icon/vantrel.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_GE(data.size(), 6 + 6 * 16);
    // Reads a little-endian 16-bit value at a byte offset, so the bytes 06 00 give 6.
    auto u16 = [&](int at) {
        return static_cast<unsigned char>(data[at]) |
               (static_cast<unsigned char>(data[at + 1]) << 8);
    };
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1);  // an icon, not a cursor
    ASSERT_EQ(u16(4), 6);
    std::vector<std::pair<int, int>> found;  // size, bits per pixel
    for (int i = 0; i < 6; ++i) {
        // Entry i starts at 6 + 16·i. Its byte 0 is the width, byte 1 the height, and bytes 6 and
        // 7 the bits per pixel.
        const int entry = 6 + 16 * i;
        const int size = static_cast<unsigned char>(data[entry]);
        EXPECT_EQ(static_cast<unsigned char>(data[entry + 1]), size);
        found.emplace_back(size, u16(entry + 6));
    }
    // Sorting makes the check independent of the order in which the file lists its images.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{
                         {16, 4}, {16, 8}, {32, 4}, {32, 8}, {48, 4}, {48, 8}}));
}

// Our reader against Qt's own ICO plugin: the same six images, pixel for pixel, the
// transparent ones included.
TEST(WindowIcon, OurReaderReadsEveryImageAsQtsPluginDoes) {
    QFile file(QStringLiteral(":/icon/vantrel.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // The program's own reader; Qt's ico plugin then reads the same bytes from a buffer for
    // comparison.
    const QList<IconImage> ours = ReadIconImages(ico);

    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 6);
    ASSERT_EQ(ours.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reader.jumpToImage(i));
        // Converted to ARGB32 so that both sides are compared in one 32-bit format with alpha.
        const QImage theirs = reader.read().convertToFormat(QImage::Format_ARGB32);
        // Qt's plugin records under this text key the depth the image had in the file.
        EXPECT_EQ(ours[i].bitsPerPixel, theirs.text(QStringLiteral("_q_icoOrigDepth")).toInt());
        EXPECT_EQ(ours[i].image, theirs);
    }
    EXPECT_TRUE(ReadIconImages(ico.left(200)).size() < 6);  // cut short: the whole ones only
    EXPECT_TRUE(ReadIconImages(QByteArray("not an icon")).isEmpty());
}

// Each size of the icon shows the image of most colours the file has for it, wherever the file
// lists it; a size drawn in 16 colours only is kept too. The file's directory is reordered and
// cut: 256-colour 16 px, 16-colour 16 px, 16-colour 32 px.
TEST(WindowIcon, IconTakesTheImageOfMostColoursOfEachSize) {
    testing::EnsureApplication();
    QFile file(QStringLiteral(":/icon/vantrel.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    const QList<IconImage> all = ReadIconImages(ico);
    ASSERT_EQ(all.size(), 6);
    // Directory entry i is the 16 bytes at 6 + 16·i.
    auto entry = [&](int index) { return ico.mid(6 + 16 * index, 16); };
    QByteArray mixed = ico;
    // The count in the header becomes 3, and the first three entries are replaced by entries 3, 0
    // and 1 in that order. The image data they point to stays where it was, so the reordered
    // entries still find it.
    mixed[4] = 3;
    mixed.replace(6, 48, entry(3) + entry(0) + entry(1));

    // The 16 px size has two candidates, and the 256-colour one is expected, not the 16-colour one
    // after it. The 32 px size has only its 16-colour image, which must still be kept.
    const QIcon icon = IconFromIco(mixed);
    QList<QSize> sizes = icon.availableSizes();
    // availableSizes() promises no order, so the sizes are sorted by width before comparing.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}}));
    auto shown = [&](int side) {
        return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown(16), all[3].image);
    EXPECT_NE(shown(16), all[0].image);
    EXPECT_EQ(shown(32), all[1].image);
}

// The window's icon comes from the icon file: all three sizes, each in 256 colours.
TEST(WindowIcon, WindowShowsTheIconFilesImages) {
    testing::EnsureApplication();
    TForm1 window;
    const QIcon icon = window.windowIcon();
    QFile file(QStringLiteral(":/icon/vantrel.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int sizes = 0;
    for (const IconImage& image : ReadIconImages(file.readAll())) {
        // Only the 256-colour images (8 bits per pixel) count: the header test found one at each
        // of the three sizes.
        if (image.bitsPerPixel == 8) {
            ++sizes;
            EXPECT_EQ(
                icon.pixmap(image.image.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                image.image)
                << image.image.width();
        }
    }
    EXPECT_EQ(sizes, 3);
    // No other sizes are listed, so the 16-colour images do not appear as separate entries.
    EXPECT_EQ(icon.availableSizes().size(), 3);
}

}  // namespace
}  // namespace vantrel::app
