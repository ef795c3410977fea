// SPDX-License-Identifier: MIT
// Beyond the buttons: each logo frame's menu (import, paste, copy, edit), a double-click and a
// dropped file, and the port group's menu. Each puts its logo into the slot exactly as "Load
// BMP" would, and a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "app/ImportPictureDialog.h"
#include "app/LogoEditorDialog.h"
#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/tests/AllocationLimit.h"
#include "app/tests/ScriptedWindowUi.h"
#include "app/tests/WindowTestSupport.h"
#include "editor/PictureFiles.h"
#include "files/PictureFile.h"
#include "logo/LogoBlock.h"
#include "tests/support/EditorSnapshot.h"
#include "tests/support/FakeSerialSystem.h"
#include "tests/support/TempFolder.h"

namespace vantrel {
namespace {

using testing::Find;

// A small logo in the four greys, different in every column.
Picture FourGreyLogo(int width, int height) {
    // The grey for each pixel is GreyPalette[(x + y) % 4]. For example, (1,0) and (3,2) both take
    // GreyPalette[1], and (3,0) takes GreyPalette[3].
    Picture picture = Picture::bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, GreyPalette[static_cast<std::size_t>((x + y) % 4)]);
        }
    }
    return picture;
}

// The section that "Load BMP" of `picture` into `slot` gives, starting from `state`.
SectionBuffer AsLoadBmpWouldLeaveIt(const EditorState& state, LogoSlot slot,
                                    const Picture& picture) {
    // The picture is written as a BMP in a throwaway folder, and LoadBmp runs on a copy of the
    // state. The window's own state is never touched, and only the resulting section is returned.
    testing::TempFolder folder;
    const std::string path = folder / "logo.bmp";
    SaveBmpFile(path, picture);
    EditorState copy = state;
    LoadBmp(copy, slot, path);
    return copy.document.section;
}

// This throws instead of returning null, so a missing action name fails the test with that name
// rather than crashing on a null pointer.
QAction* Action(QMenu& menu, const char* name) {
    QAction* action = menu.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) {
        throw std::logic_error(std::string("no action ") + name);
    }
    return action;
}

// These are the frames' centres: 96 × 92 frames at (8,8) and (8,120) give 8 + 48 = 56 across, and
// 8 + 46 = 54 and 120 + 46 = 166 down.
const QPoint kStartupFrameCentre{56, 54};
const QPoint kShutdownFrameCentre{56, 166};

class FrameMenu : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApplication();
        form = std::make_unique<TForm1>();
        testing::Script(*form, ui);
    }

    testing::ScriptedWindowUi ui;
    std::unique_ptr<TForm1> form;
};

TEST_F(FrameMenu, ImportPutsTheLogoIntoEitherSlotAsLoadBmpWould) {
    // The widths differ by slot (40 for index 0, 44 for index 1), so each slot's check sees its
    // own logo. One import is recorded per trigger, which is why the count after slot index i is i
    // + 1.
    for (const LogoSlot slot : kBothSlots) {
        SCOPED_TRACE(SlotNumber(slot));
        const Picture logo = FourGreyLogo(40 + 4 * static_cast<int>(SlotIndex(slot)), 20);
        const SectionBuffer expected = AsLoadBmpWouldLeaveIt(form->state(), slot, logo);
        ui.willImport(logo);
        Action(*form->frameMenu(slot), "importPictureAction")->trigger();
        ASSERT_EQ(ui.imported.size(), SlotIndex(slot) + 1);
        EXPECT_EQ(ui.imported.back().first, slot);
        EXPECT_TRUE(form->state().document.section == expected);
        EXPECT_TRUE(form->state().saveBmpEnabled[SlotIndex(slot)]);
        EXPECT_EQ(form->state().image(slot).width, logo.width());
    }
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(FrameMenu, CancelledImportOrEditChangesNothing) {
    // Both scripted dialogs answer with cancel. Each one must still have been opened exactly once,
    // and afterwards the state and the window's pixels must be as the snapshot and grab left them.
    const testing::Snapshot before(form->state());
    const QImage shown = form->grab().toImage();
    ui.willImport(std::nullopt);
    ui.willEdit(std::nullopt);
    Action(*form->frameMenu(kStartupSlot), "importPictureAction")->trigger();
    Action(*form->frameMenu(kShutdownSlot), "editLogoAction")->trigger();
    EXPECT_EQ(ui.imported.size(), 1u);
    EXPECT_EQ(ui.edited.size(), 1u);
    testing::ExpectUnchanged(before, form->state());
    EXPECT_TRUE(form->grab().toImage() == shown);
}

TEST_F(FrameMenu, DoubleClickEditsTheLogoTheSlotShows) {
    // An empty slot hands the editor no logo; a shown one hands it as shown.
    ui.willEdit(FourGreyLogo(8, 4));
    // The shut-down slot starts empty, so the editor is handed a picture of width 0. Its scripted
    // answer of 8 × 4 then fills the slot.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, kShutdownFrameCentre);
    ASSERT_EQ(ui.edited.size(), 1u);
    EXPECT_EQ(ui.edited[0].first, kShutdownSlot);
    EXPECT_EQ(ui.edited[0].second.width(), 0);
    EXPECT_EQ(form->state().image(kShutdownSlot).width, 8);

    ui.willEdit(std::nullopt);
    // The second double-click hands the editor the 8 × 4 logo exactly as shown. Its cancel leaves
    // that logo in place.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, kShutdownFrameCentre);
    ASSERT_EQ(ui.edited.size(), 2u);
    EXPECT_EQ(ui.edited[1].second, FourGreyLogo(8, 4));
    // Outside the frames a double-click does nothing.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(ui.edited.size(), 2u);
}

TEST_F(FrameMenu, PasteTakesALogoAsItIsAndImportsAnyOtherPicture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A picture already in logo form goes into the slot directly: no import dialog is recorded and
    // the section matches Load BMP's.
    clipboard->setImage(app::ToImage(FourGreyLogo(12, 6)));
    const SectionBuffer expected =
        AsLoadBmpWouldLeaveIt(form->state(), kStartupSlot, FourGreyLogo(12, 6));
    std::unique_ptr<QMenu> menu = form->frameMenu(kStartupSlot);
    ASSERT_TRUE(Action(*menu, "pastePictureAction")->isEnabled());
    Action(*menu, "pastePictureAction")->trigger();
    EXPECT_TRUE(ui.imported.empty());
    EXPECT_TRUE(form->state().document.section == expected);

    // A 200 × 100 red photo is not a logo, so pasting it opens the import with the clipboard
    // picture at its own width of 200. The scripted 96 × 48 result is what lands in the slot.
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(QColor(200, 30, 30));
    clipboard->setImage(photo);
    ui.willImport(FourGreyLogo(96, 48));
    Action(*form->frameMenu(kShutdownSlot), "pastePictureAction")->trigger();
    ASSERT_EQ(ui.imported.size(), 1u);
    ASSERT_TRUE(ui.imported[0].second.picture.has_value());
    EXPECT_EQ(ui.imported[0].second.picture->width, 200);
    EXPECT_EQ(form->state().image(kShutdownSlot).width, 96);

    // Copy logo gives the slot's logo back to the clipboard.
    Action(*form->frameMenu(kStartupSlot), "copyLogoAction")->trigger();
    EXPECT_TRUE(app::FromImage(clipboard->image()) == FourGreyLogo(12, 6));
}

TEST_F(FrameMenu, APictureDroppedOntoAFrameOpensTheImportWithIt) {
    testing::TempFolder folder;
    // The file holds only three bytes. The scripted import never reads it, and the test checks
    // only that the dropped path reaches the import.
    const std::string file = folder.write("photo.png", {1, 2, 3});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // The lambda sends enter, move and drop in the order a real drag would. It returns whether the
    // move was accepted, which is what decides if a drop is allowed at that point.
    const auto drop = [&](QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &dropped);
        return move.isAccepted();
    };
    // Two answers are queued and used in order: the first drop takes the 16 × 16 logo and the
    // second is cancelled. The refused third drop opens no import, so only two are recorded.
    ui.willImport(FourGreyLogo(16, 16));
    ui.willImport(std::nullopt);
    EXPECT_TRUE(drop(kStartupFrameCentre));
    EXPECT_TRUE(drop(kShutdownFrameCentre));
    EXPECT_FALSE(drop(QPoint(230, 200)));  // on the buttons: refused
    ASSERT_EQ(ui.imported.size(), 2u);
    EXPECT_EQ(ui.imported[0].first, kStartupSlot);
    EXPECT_EQ(ui.imported[0].second.path, file);
    EXPECT_EQ(ui.imported[1].first, kShutdownSlot);
    EXPECT_EQ(form->state().image(kStartupSlot).width, 16);
    EXPECT_EQ(form->state().image(kShutdownSlot).width, 0);
}

// The real editor, modal over the window: a stroke of the pencil, then OK.
TEST(FrameMenuWithRealDialogs, EditorResultLandsInTheSectionAsLoadBmpWould) {
    testing::EnsureApplication();
    TForm1 form;
    testing::ScriptedWindowUi boxes;
    // setUserInterface records boxes without replacing the dialogs, unlike Script, so the real
    // editor opens modally.
    form.setUserInterface(boxes);  // the real dialogs stay
    std::optional<Picture> edited;
    // The callback runs once the editor is modal. A click at (zoom / 2, zoom / 2) lands inside the
    // first logo pixel; at zoom 6, for example, that is (3,3). Pressing OK then ends the dialog.
    testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* editor = dynamic_cast<app::LogoEditorDialog*>(dialog);
        ASSERT_NE(editor, nullptr);
        QWidget* canvas = Find<QWidget>(*editor, "logoCanvas");
        const int zoom = editor->zoom();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(zoom / 2, zoom / 2));
        QTest::mouseClick(Find<QPushButton>(*editor, "okButton"), Qt::LeftButton);
        if (editor->editedLogo()) {
            edited = PictureFromLogo(*editor->editedLogo());
        }
    });
    form.editLogo(kStartupSlot);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->width(), 96);
    EXPECT_NE(edited->pixel(0, 0), kWhite);
    // FormCreate gives a fresh state as the window starts with it, so the expected section is
    // computed from the same starting point.
    EditorState fresh;
    FormCreate(fresh);
    EXPECT_TRUE(form.state().document.section ==
                AsLoadBmpWouldLeaveIt(fresh, kStartupSlot, *edited));
    EXPECT_TRUE(boxes.boxes().empty());
}

// A configuration folder of the test's own, so that the import dialog opens with its default
// options whatever an earlier test accepted.
class ScopedConfigFolder {
public:
    // The previous XDG_CONFIG_HOME is kept, and the destructor sets it back once the test's own
    // folder is no longer needed.
    ScopedConfigFolder() : m_saved(qgetenv("XDG_CONFIG_HOME")) {
        ::setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1);
    }
    ~ScopedConfigFolder() { ::setenv("XDG_CONFIG_HOME", m_saved.constData(), 1); }
    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    testing::TempFolder m_folder;
    QByteArray m_saved;
};

TEST(ImportDialog, PreviewFollowsTheOptionsAndOkGivesTheLogo) {
    const ScopedConfigFolder config;
    testing::EnsureApplication();
    testing::TempFolder folder;
    QImage gradient(300, 100, QImage::Format_RGB32);
    // Grey rises as x * 255 / 299, so x = 0 is black and x = 299 is white.
    for (int x = 0; x < 300; ++x) {
        for (int y = 0; y < 100; ++y) {
            gradient.setPixel(x, y, qRgb(x * 255 / 299, x * 255 / 299, x * 255 / 299));
        }
    }
    const std::string png = folder / "gradient.png";
    ASSERT_TRUE(gradient.save(QString::fromStdString(png)));
    const std::string junk = folder.write("junk.png", {1, 2, 3, 4});

    app::ImportSource source;
    source.path = png;
    // The first picture read loads the decoders' module, found as the program finds it.
    EXPECT_EQ(testing::LoadedObjectsNamed({"vantrel-picture-decoders"}),
              std::vector<std::string>{});
    app::ImportPictureDialog dialog(QStringLiteral("Import"), source);
    EXPECT_EQ(testing::LoadedObjectsNamed({"vantrel-picture-decoders"}).size(), 1u);
    auto* ok = Find<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok);
    auto* preview = Find<QLabel>(dialog, "preview");
    EXPECT_TRUE(ok->isEnabled());
    // Fit keeps 3 : 1 inside 96 × 92; Stretch fills the frame.
    EXPECT_EQ(preview->pixmap().size(), QSize(96, 32));
    Find<QComboBox>(dialog, "fitBox")->setCurrentIndex(2);
    EXPECT_EQ(preview->pixmap().size(), QSize(96, 92));

    // A junk file disables OK and leaves a message in the status line. Choosing the PNG again is
    // what enables OK for the click.
    dialog.setFile(QString::fromStdString(junk));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(Find<QLabel>(dialog, "statusLabel")->text().isEmpty());
    dialog.setFile(QString::fromStdString(png));
    ok->click();
    ASSERT_TRUE(dialog.logo().has_value());
    EXPECT_EQ(dialog.logo()->width(), 96);
    const Picture converted = PictureFromLogo(*dialog.logo());
    // Every pixel of the accepted logo must be one of the four greys.
    for (const Color c : converted.pixels()) {
        ASSERT_NE(std::find(GreyPalette.begin(), GreyPalette.end(), c), GreyPalette.end());
    }
}

TEST(ImportDialog, EnterInThePathReadsThePictureWithoutAcceptingAndCaptionsFollowTheMode) {
    testing::EnsureApplication();
    const ScopedConfigFolder config;
    testing::TempFolder folder;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(qRgb(90, 90, 90));
    const std::string path = folder / "photo.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(path)));

    app::ImportPictureDialog dialog(QStringLiteral("Import"), app::ImportSource{});
    auto* edit = Find<QLineEdit>(dialog, "fileEdit");
    edit->setText(QString::fromStdString(path));
    // Return in the path field reads the picture but does not accept the dialog, so there is no
    // logo and the result is still 0.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.logo().has_value());
    EXPECT_EQ(dialog.result(), 0);
    // A 4000 × 3000 photo keeps 4 : 3 within 96 × 92, giving 96 × 72, because 96 / 4000 × 3000 =
    // 72.
    EXPECT_EQ(Find<QLabel>(dialog, "preview")->pixmap().size(), QSize(96, 72));
    // The status line gives the picture's own size, not that of the reduced copy it converts.
    EXPECT_TRUE(Find<QLabel>(dialog, "statusLabel")->text().contains(QStringLiteral("4000")));

    auto* fit = Find<QComboBox>(dialog, "fitBox");
    auto* caption = Find<QLabel>(dialog, "sizeCaption");
    // The size caption reads "Within:" for fit-box index 0 and something else for indexes 1 and 3.
    EXPECT_EQ(caption->text(), QStringLiteral("Within:"));
    fit->setCurrentIndex(1);
    EXPECT_NE(caption->text(), QStringLiteral("Within:"));
    fit->setCurrentIndex(3);
    EXPECT_NE(caption->text(), QStringLiteral("Within:"));
}

TEST(ImportDialog, OpensWithTheLastAcceptedOptionsAndFolder) {
    testing::EnsureApplication();
    const ScopedConfigFolder config;
    testing::TempFolder folder;
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(qRgb(30, 30, 30));
    std::filesystem::create_directories(folder.path() / "pictures");
    const std::string path = folder / "pictures/photo.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(path)));
    {
        // The first dialog lives in its own block, so it is accepted and destroyed before the
        // second opens. The second must find the same choices in the configuration file.
        app::ImportPictureDialog first(QStringLiteral("Import"), app::ImportSource{});
        EXPECT_EQ(first.options().fit, convert::FitMode::Fit);
        first.setFile(QString::fromStdString(path));
        Find<QComboBox>(first, "fitBox")->setCurrentIndex(1);
        Find<QComboBox>(first, "ditherBox")->setCurrentIndex(3);
        Find<QSpinBox>(first, "brightnessBox")->setValue(-20);
        Find<QCheckBox>(first, "invertBox")->setChecked(true);
        first.accept();
    }
    EXPECT_TRUE(std::filesystem::exists(config.path() / "vantrel/import-picture.conf"));
    app::ImportPictureDialog second(QStringLiteral("Import"), app::ImportSource{});
    const convert::ConvertOptions options = second.options();
    // Fit-box index 1 comes back as Fill and dither-box index 3 as Ordered. The caption becomes
    // "Frame:", and the browse folder is the one holding the last accepted file.
    EXPECT_EQ(options.fit, convert::FitMode::Fill);
    EXPECT_EQ(options.dither, convert::DitherMethod::Ordered);
    EXPECT_EQ(options.brightness, -20);
    EXPECT_TRUE(options.invert);
    EXPECT_EQ(Find<QLabel>(second, "sizeCaption")->text(), QStringLiteral("Frame:"));
    EXPECT_EQ(second.browseFolder().toStdString(), (folder.path() / "pictures").string());
}

// A picture too large for the memory left: the dialog and the paste say so and live on.
TEST(OutOfMemory, TheImportAndThePasteSayItAndTheWindowLivesOn) {
    testing::EnsureApplication();
    testing::TempFolder folder;
    QImage large(3000, 3000, QImage::Format_RGB32);
    large.fill(QColor(90, 120, 30));
    const std::string png = folder / "large.png";
    ASSERT_TRUE(large.save(QString::fromStdString(png)));
    // This is 16 MiB, or 16,777,216 bytes. A full 3000 × 3000 RGB32 copy takes 36,000,000 bytes,
    // so the paste's copy is refused.
    constexpr std::size_t kLargestBlock = std::size_t{16} << 20;

    app::ImportPictureDialog dialog(QStringLiteral("Import"), {});
    {
        // The dialog reads a large picture reduced, whose largest block is its 384-pixel copy.
        testing::AllocationLimit limit(std::size_t{256} << 10);
        // The 256 KiB limit applies only while the file is read. The object ends with the block,
        // so the checks below run unlimited.
        dialog.setFile(QString::fromStdString(png));
    }
    EXPECT_EQ(Find<QLabel>(dialog, "statusLabel")->text(), QStringLiteral("Out of memory"));
    EXPECT_FALSE(
        Find<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->isEnabled());

    TForm1 form;
    testing::ScriptedWindowUi ui;
    testing::Script(form, ui);
    QGuiApplication::clipboard()->setImage(large);
    std::unique_ptr<QMenu> menu = form.frameMenu(kStartupSlot);
    {
        // The paste runs under the 16 MiB limit. It must show the error box, open no import and
        // leave the start-up slot empty.
        testing::AllocationLimit limit(kLargestBlock);
        Action(*menu, "pastePictureAction")->trigger();
    }
    EXPECT_EQ(ui.boxes(), testing::ErrorBox("Out of memory."));
    EXPECT_TRUE(ui.imported.empty());
    EXPECT_EQ(form.state().image(kStartupSlot).width, 0);
}

// Load BMP keeps its message for a picture it cannot read, and points to the import that can.
// After the import dialog's test: this one loads the picture decoders.
TEST(LoadBmpHint, APictureTheImportReadsIsPointedToTheImport) {
    testing::EnsureApplication();
    TForm1 window;
    testing::ScriptedWindowUi ui;
    testing::Script(window, ui);
    testing::TempFolder folder;
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(10, 200, 90));
    const std::string png = folder / "photo.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(png)));
    const std::string junk = folder.write("junk.png", {1, 2, 3});

    // Answers are used in order. The readable PNG gets details pointing to Import picture, and the
    // junk file gets empty details, though both show the same message.
    ui.answer(app::FileDialog::openpic, png);
    ui.answer(app::FileDialog::openpic, junk);
    window.loadStartupPicture();
    window.loadShutdownPicture();

    EXPECT_EQ(ui.boxes(), (std::vector<testing::ShownBox>{
                              {"error", "Vantrel", "Unknown picture file extension (.png)"},
                              {"error", "Vantrel", "Unknown picture file extension (.png)"}}));
    ASSERT_EQ(ui.details().size(), 2u);
    EXPECT_NE(ui.details()[0].find("Import picture"), std::string::npos) << ui.details()[0];
    EXPECT_EQ(ui.details()[1], "");
}

// A long message in the status line wraps inside the dialog instead of widening it.
TEST(ImportDialog, ALongMessageWrapsWithinTheDialog) {
    testing::EnsureApplication();
    app::ImportPictureDialog dialog(QStringLiteral("Import"), {});
    dialog.show();
    const int width = dialog.width();
    auto* status = Find<QLabel>(dialog, "statusLabel");
    // The names are 200 a's and 60 copies of "word " (300 characters) under a folder that does not
    // exist. The dialog must not grow wider, and the status label must be tall enough for its
    // wrapped text.
    for (const QString& name : {QString(200, u'a'), QStringLiteral("word ").repeated(60)}) {
        dialog.setFile(QStringLiteral("/nonexistent-vantrel/") + name + QStringLiteral(".png"));
        QApplication::processEvents();
        EXPECT_LE(dialog.width(), width) << status->text().size();
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    }
}

TEST(PortMenu, ListsTheMachinesPortsAndKeepsTheChoiceForTheSelectedComName) {
    testing::EnsureApplication();
    testing::FakeSystem fake;
    testing::BuildTypicalMachine(fake);
    testing::TempFolder home;
    const std::filesystem::path portFile = home.path() / "gbp/ports.conf";
    ::unsetenv("GBP_COM4");
    TForm1 form;
    testing::ScriptedWindowUi ui;
    testing::Script(form, ui);
    form.setPortPlaces({fake.root(), fake.root()}, portFile);

    std::unique_ptr<QMenu> menu = form.portMenu();
    const QList<QAction*> ports = menu->findChildren<QAction*>(QStringLiteral("portAction"));
    QStringList devices;
    for (QAction* action : ports) {
        devices << action->data().toString();
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
    }
    // The devices are listed with their numbers compared as numbers, so ttyS10 follows ttyS2. No
    // action starts checked.
    EXPECT_EQ(devices, (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10",
                                    "/dev/ttyUSB0"}));
    // Triggering the last port stores COM4 as that adapter's stable by-id path, not as
    // /dev/ttyUSB0.
    ports.back()->trigger();
    EXPECT_TRUE(ui.boxes().empty());
    const testing::Bytes stored = testing::ReadBytes(portFile);
    EXPECT_EQ(std::string(stored.begin(), stored.end()),
              "COM4=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\n");

    // Shown again, the adapter is the one COM4 stands for now; the group itself is unchanged.
    menu = form.portMenu();
    // Only ttyUSB0 is checked now, while the radio group still selects index 3, COM4.
    for (QAction* action : menu->findChildren<QAction*>(QStringLiteral("portAction"))) {
        EXPECT_EQ(action->isChecked(), action->data().toString() == "/dev/ttyUSB0");
    }
    EXPECT_EQ(Find<app::RadioGroup>(form, "RadioGroup1")->itemIndex(), 3);
}

}  // namespace
}  // namespace vantrel
