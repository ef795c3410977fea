// SPDX-License-Identifier: MIT
// The main window: its start state, what it draws, and how its handlers route the operations'
// dialogs, boxes and status texts.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/tests/ScriptedWindowUi.h"
#include "app/tests/StartWindowProbes.h"
#include "app/tests/WindowTestSupport.h"
#include "editor/PictureFiles.h"

namespace vantrel::testing {
// Readable failure messages for recorded boxes.
inline void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << box.kind << " box \"" << box.title << "\": \"" << box.text << '"';
}
}  // namespace vantrel::testing

namespace vantrel {
namespace {

using app::FileDialog;
using testing::ScriptedWindowUi;
using testing::ShownBox;

using testing::colours::kBlack;
using testing::colours::kDarkGrey;
using testing::colours::kLightGrey;
using testing::colours::kWhite;

// Fixture giving each test a fresh window scripted against `ui`. `ui` is declared before `form`,
// and members are destroyed in reverse order, so the window is always destroyed before the
// scripted interface it was handed.
class MainWindow : public ::testing::Test {
protected:
    // The application must exist before any widget is built, so it is ensured first. The window is
    // then scripted before any test clicks, so no handler can reach a real dialog.
    void SetUp() override {
        testing::EnsureApplication();
        form = std::make_unique<TForm1>();
        testing::Script(*form, ui);
    }

    // Converted to one fixed format so that two grabs, or a grab and the probe colours, compare
    // pixel for pixel whatever format the widget rendered in.
    QImage grab() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Returns null when no descendant has that name, unlike testing::Find, which throws; this lets
    // the layout test use ASSERT_NE on the result.
    QWidget* child(const char* name) const {
        return form->findChild<QWidget*>(QString::fromLatin1(name));
    }

    ScriptedWindowUi ui;
    std::unique_ptr<TForm1> form;
};

// A temporary file holding `bytes`, removed with the object.
class TempFile {
public:
    // The name joins the process id with a per-process counter, so concurrent test processes and
    // several files in one test never share a path.
    explicit TempFile(const std::vector<unsigned char>& bytes) {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("vantrel-window-test-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter) + ".sec");
        // Binary mode writes the bytes unchanged. The stream closes when the constructor returns,
        // so the file is complete before any handler opens it.
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The file lives exactly as long as the object, so a test keeps it until its handlers have
    // read it.
    ~TempFile() { std::filesystem::remove(m_path); }
    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Checks three things for each listed element: that it exists, that it is a direct child of the
// window, and that it has its exact geometry. Image1 and Image2 start zero wide; they only gain a
// width when a logo is shown.
TEST_F(MainWindow, EveryElementSitsAtItsDesignPlaceInDrawingOrder) {
    struct Place {
        const char* name;
        QRect geometry;
    };
    // Drawing order first (a later element covers an earlier one), then the input controls.
    const std::vector<Place> places = {
        {"Shape3", {0, 110, 193, 112}},     {"Shape7", {0, 110, 193, 20}},
        {"Label3", {107, 111, 83, 19}},     {"Shape2", {0, 0, 193, 20}},
        {"Label2", {107, 1, 61, 19}},       {"Shape6", {7, 119, 98, 94}},
        {"Shape5", {7, 7, 98, 94}},         {"Shape4", {0, 221, 193, 19}},
        {"Image1", {8, 8, 0, 92}},          {"Image2", {8, 120, 0, 92}},
        {"Label1", {5, 223, 182, 15}},      {"Shape1", {192, -1, 90, 242}},
        {"Bevel1", {199, 182, 78, 9}},      {"Button11", {201, 127, 72, 25}},
        {"Button7", {116, 58, 67, 20}},     {"Button8", {116, 170, 67, 20}},
        {"Button1", {116, 78, 67, 20}},     {"Button2", {116, 190, 67, 20}},
        {"RadioGroup1", {201, 2, 73, 121}}, {"Button12", {201, 153, 72, 25}},
        {"Button13", {201, 212, 72, 25}},   {"Button14", {201, 186, 72, 25}},
    };
    // Built in the same loop as the geometry checks, so both checks use one list and cannot drift
    // apart.
    std::vector<std::string> expectedOrder;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        QWidget* element = child(place.name);
        // ASSERT rather than EXPECT, so a missing element ends the test before its null pointer is
        // dereferenced.
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->parentWidget(), form.get());
        EXPECT_EQ(element->geometry(), place.geometry);
        expectedOrder.push_back(place.name);
    }
    // Qt stacks siblings in the order of the children list.
    std::vector<std::string> order;
    // Only named widgets count; other children, such as non-widget objects or unnamed helper
    // widgets, would otherwise break the comparison.
    for (QObject* object : form->children()) {
        if (object->isWidgetType() && !object->objectName().isEmpty()) {
            order.push_back(object->objectName().toStdString());
        }
    }
    // A swapped pair paints over the wrong neighbour. For example, Shape7 (0,110,193,20) overlaps
    // Shape3 (0,110,193,112), so it must come after it, and Label3 must come after Shape7 or the
    // bar hides its text.
    EXPECT_EQ(order, expectedOrder);
}

TEST_F(MainWindow, StartsFixedSizeWithTitleAndControlsInTheirStartStates) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantrel 1.1"));
    // Minimum and maximum equal to the size keep the window fixed; the same 281 × 240 is the size
    // the drawing test grabs.
    EXPECT_EQ(form->size(), QSize(281, 240));
    EXPECT_EQ(form->minimumSize(), QSize(281, 240));
    EXPECT_EQ(form->maximumSize(), QSize(281, 240));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    struct Start {
        QPushButton* button;
        const char* caption;
        bool enabled;
    };
    // The two Save BMP buttons (Button1, Button2) are the only ones disabled at start.
    const std::vector<Start> buttons = {
        {testing::Find<QPushButton>(*form, "Button11"), "Download", true},
        {testing::Find<QPushButton>(*form, "Button7"), "Load BMP", true},
        {testing::Find<QPushButton>(*form, "Button8"), "Load BMP", true},
        {testing::Find<QPushButton>(*form, "Button1"), "Save BMP", false},
        {testing::Find<QPushButton>(*form, "Button2"), "Save BMP", false},
        {testing::Find<QPushButton>(*form, "Button12"), "Upload", true},
        {testing::Find<QPushButton>(*form, "Button13"), "Save section", true},
        {testing::Find<QPushButton>(*form, "Button14"), "Load section", true},
    };
    for (const Start& start : buttons) {
        SCOPED_TRACE(start.caption);
        // The exact caption: no '&' that would make a keyboard accelerator.
        EXPECT_EQ(start.button->text().toStdString(), start.caption);
        EXPECT_EQ(start.button->isEnabled(), start.enabled);
        // Neither default nor auto-default, so no button other than the focused one claims Return;
        // the Return test checks the same from the key side.
        EXPECT_FALSE(start.button->isDefault());
        EXPECT_FALSE(start.button->autoDefault());
        // pixelSize() is -1 for a font sized in points, so this also requires the size to be set
        // in pixels.
        EXPECT_EQ(start.button->font().pixelSize(), 11);
    }

    QStringList items;
    // An item's geometry is relative to the group, so it is shifted by the group's position before
    // being compared with the group's geometry in window coordinates.
    for (QRadioButton* item : testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()) {
        items << item->text();
        EXPECT_TRUE(testing::Find<app::RadioGroup>(*form, "RadioGroup1")
                        ->geometry()
                        .contains(item->geometry().translated(
                            testing::Find<app::RadioGroup>(*form, "RadioGroup1")->pos())))
            << item->text().toStdString() << " must lie inside the group";
    }
    EXPECT_EQ(items, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}));
    // Index 3 of the items list above is "COM4", which is the port selected at start.
    EXPECT_EQ(testing::Find<app::RadioGroup>(*form, "RadioGroup1")->itemIndex(), 3);
    EXPECT_TRUE(testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()[3]->isChecked());

    struct LabelStart {
        QLabel* label;
        const char* text;
        int pixelSize;
    };
    // Label1 has no fixed start text, so a null text skips only the text check; the font checks
    // still apply.
    for (const LabelStart& start :
         std::vector<LabelStart>{{testing::Find<QLabel>(*form, "Label2"), "Start-up", 16},
                                 {testing::Find<QLabel>(*form, "Label3"), "Shut down", 16},
                                 {testing::Find<QLabel>(*form, "Label1"), nullptr, 12}}) {
        if (start.text != nullptr) {
            EXPECT_EQ(start.label->text().toStdString(), start.text);
        }
        EXPECT_TRUE(start.label->font().bold());
        EXPECT_EQ(start.label->font().pixelSize(), start.pixelSize);
        // Without auto-filled backgrounds, the labels draw directly over the shapes beneath them.
        EXPECT_FALSE(start.label->autoFillBackground());
    }
    const QList<QSize> iconSizes = form->windowIcon().availableSizes();
    for (int side : {16, 32, 48}) {
        EXPECT_TRUE(iconSizes.contains(QSize(side, side))) << side;
    }
}

TEST_F(MainWindow, FocusStartsOnDownloadAndTabFollowsTheDesignedOrder) {
    // Showing and activating the window, then processing events, is needed before focusWidget()
    // returns anything; a hidden or inactive window has no focus widget.
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), testing::Find<QPushButton>(*form, "Button11"));

    // sendEvent is synchronous, so the focus widget read straight after it is already the result
    // of that key.
    auto press = [](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        return QApplication::focusWidget();
    };
    // The two "Save BMP" buttons are disabled at start, so Tab passes them by; the radio group
    // is one stop, at its selected item.
    const std::vector<QWidget*> expected = {
        testing::Find<QPushButton>(*form, "Button7"), testing::Find<QPushButton>(*form, "Button8"),
        testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()[3]};
    // ASSERT ends the walk at the first wrong stop instead of reporting every later stop as wrong
    // too.
    for (QWidget* next : expected) {
        ASSERT_EQ(press(Qt::Key_Tab), next) << next->objectName().toStdString();
    }
    // The arrow keys move the selection, and the stop moves with it.
    EXPECT_EQ(press(Qt::Key_Down),
              testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()[4]);
    EXPECT_EQ(testing::Find<app::RadioGroup>(*form, "RadioGroup1")->itemIndex(), 4);
    // After the group, Tab goes to Button12, Button13 and Button14, then wraps round to Button11.
    for (QWidget* next : {testing::Find<QPushButton>(*form, "Button12"),
                          testing::Find<QPushButton>(*form, "Button13"),
                          testing::Find<QPushButton>(*form, "Button14"),
                          testing::Find<QPushButton>(*form, "Button11")}) {
        ASSERT_EQ(press(Qt::Key_Tab), next) << next->objectName().toStdString();
    }
    // Backtab retraces the order and re-enters the group at buttons[4], the current selection, not
    // at the start item buttons[3].
    EXPECT_EQ(press(Qt::Key_Backtab), testing::Find<QPushButton>(*form, "Button14"));
    EXPECT_EQ(press(Qt::Key_Backtab), testing::Find<QPushButton>(*form, "Button13"));
    EXPECT_EQ(press(Qt::Key_Backtab), testing::Find<QPushButton>(*form, "Button12"));
    EXPECT_EQ(press(Qt::Key_Backtab),
              testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()[4]);
    form->hide();
}

// Pixels that are near black in `focused` and not in `unfocused`: a focus mark drawn in black
// counts, the style's own tinted outline does not, and the caption is the same in both.
int NewDarkPixels(const QImage& focused, const QImage& unfocused) {
    // A pixel is dark only when all three channels are below 80. For example, (70,70,70) counts,
    // while (90,60,60) does not. `unfocused` must be at least as large as `focused`, since it is
    // read at the same coordinates.
    int count = 0;
    auto dark = [](QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; };
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            count += dark(focused.pixel(x, y)) && !dark(unfocused.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Every stop of the tab order shows that it has the focus by a black mark of its own, at
// least as long as a quarter of its outline.
TEST_F(MainWindow, KeyboardFocusIsPlainlyVisibleOnEveryButtonAndThePortGroup) {
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    auto* group = testing::Find<app::RadioGroup>(*form, "RadioGroup1");
    struct Stop {
        QWidget* focus;
        QWidget* shown;  // what shows the mark
    };
    std::vector<Stop> stops;
    for (const char* name : {"Button11", "Button7", "Button8", "Button1", "Button2", "Button12",
                             "Button13", "Button14"}) {
        auto* button = testing::Find<QPushButton>(*form, name);
        // Disabled buttons cannot take focus, so the Save BMP buttons are enabled just for this
        // test.
        button->setEnabled(true);  // the Save BMP buttons are disabled at start
        stops.push_back({button, button});
    }
    // Focus goes to the group's selected item, but the mark is looked for on the grab of the whole
    // group.
    stops.push_back({group->buttons()[3], group});
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.focus->objectName().toStdString());
        // Focus is first moved to a different stop, so the unfocused grab lacks the mark. The
        // first stop uses the last stop as its "elsewhere", and every other stop uses the first.
        QWidget* elsewhere =
            stop.focus == stops.front().focus ? stops.back().focus : stops.front().focus;
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage unfocused = stop.shown->grab().toImage();
        stop.focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(stop.focus->hasFocus());
        const QImage focused = stop.shown->grab().toImage();
        // A quarter of the perimeter. For a 72 × 25 button, the outline is 2 × 97 = 194, so at
        // least 48 new dark pixels are needed; for a 67 × 20 button, 174 gives 43.
        const int outline = 2 * (stop.focus->width() + stop.focus->height());
        EXPECT_GE(NewDarkPixels(focused, unfocused), outline / 4) << "outline " << outline;
    }
    form->hide();
}

// Return and Enter press the focused button, as Space does; none of them reaches another.
TEST_F(MainWindow, ReturnAndEnterPressTheFocusedButton) {
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    auto* loadSection = testing::Find<QPushButton>(*form, "Button14");
    loadSection->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // One cancel is queued per key, so each key that reaches the handler runs exactly one Load
        // section dialog and leaves nothing pending.
        ui.cancel(FileDialog::opensec);
        // A real keypad Enter carries KeypadModifier, so the synthetic one does too.
        QKeyEvent press(QEvent::KeyPress, key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(loadSection, &press);
        // Each press is followed by its release, as a real key stroke is.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(loadSection, &release);
    }
    ui.cancel(FileDialog::opensec);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(loadSection, &space);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(loadSection, &spaceUp);
    // Three dialogs, one each for Return, Enter and Space. A key that pressed a different button
    // would have added another dialog or a box.
    EXPECT_EQ(ui.dialogsRun(), (std::vector<FileDialog>{FileDialog::opensec, FileDialog::opensec,
                                                        FileDialog::opensec}));
    EXPECT_TRUE(ui.boxes().empty());
    form->hide();
}

// The window asks only for installed fonts where any of its list is installed: a family that
// is not makes Qt sort every installed font into a fallback list before the first paint.
TEST_F(MainWindow, AsksForInstalledFontsOnly) {
    // Compared against the families actually installed on the machine running the test.
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"Button11", "Label1", "Label2", "RadioGroup1"}) {
        SCOPED_TRACE(name);
        const QStringList asked = child(name)->font().families();
        ASSERT_FALSE(asked.isEmpty());
        // When none of the asked families is installed, Qt's own fallback chooses and there is
        // nothing to check.
        if (std::none_of(asked.begin(), asked.end(),
                         [&](const QString& f) { return installed.contains(f); })) {
            continue;  // none installed: Qt's own fallback chooses
        }
        for (const QString& family : asked) {
            // Case-insensitive, because family names may differ in letter case between the request
            // and the font database.
            EXPECT_TRUE(installed.contains(family, Qt::CaseInsensitive)) << family.toStdString();
        }
        // NoFontMerging keeps Qt from searching other fonts for missing glyphs.
        EXPECT_EQ(child(name)->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
    }
}

// The picture libraries are loaded when a picture is first imported, not at start-up.
TEST_F(MainWindow, StartsWithoutThePictureLibraries) {
    // Showing the window and processing events lets the first paint happen before the loaded
    // objects are listed.
    form->show();
    QApplication::processEvents();
    // LoadedObjectsNamed matches substrings of loaded object file names, so any library whose name
    // contains a listed part counts.
    EXPECT_EQ(testing::LoadedObjectsNamed(testing::kPictureLibraries), std::vector<std::string>{});
    form->hide();
}

TEST_F(MainWindow, DrawsTheStartWindow) {
    const QImage image = grab();
    // The size is asserted first so every probe coordinate lies inside the image.
    ASSERT_EQ(image.size(), QSize(281, 240));
    testing::ExpectPixels(image, testing::kStartProbes);
}

TEST_F(MainWindow, LoadSectionShowsTheLogoCentredInItsFrame) {
    // A 4 × 2 start-up logo: row 0 black to white, row 1 white to black; no shut-down logo.
    const TempFile file({0x04, 0x02, 0x00, 0x1B, 0xE4});
    // The dialog's scripted answer is this file's path, so clicking Load section reads it.
    ui.answer(FileDialog::opensec, file.path());
    testing::Find<QPushButton>(*form, "Button14")->click();

    EXPECT_TRUE(ui.boxes().empty());
    // Centred in the Shape5 frame (7,7,98,94): x = 7 + (98 − 4) / 2 = 54, and y = 7 + (94 − 2) / 2
    // = 53.
    EXPECT_EQ(testing::Find<app::ImageControl>(*form, "Image1")->geometry(), QRect(54, 53, 4, 2));
    const QImage image = grab();
    // The four logo pixels of each row run through the four shades, and the frame pixels around
    // the logo stay white.
    testing::ExpectPixels(image, {
                                     {54, 53, kBlack, "logo row 0"},
                                     {55, 53, kDarkGrey, "logo row 0"},
                                     {56, 53, kLightGrey, "logo row 0"},
                                     {57, 53, kWhite, "logo row 0"},
                                     {54, 54, kWhite, "logo row 1"},
                                     {55, 54, kLightGrey, "logo row 1"},
                                     {56, 54, kDarkGrey, "logo row 1"},
                                     {57, 54, kBlack, "logo row 1"},
                                     {53, 53, kWhite, "frame beside the logo"},
                                     {54, 52, kWhite, "frame above the logo"},
                                     {54, 55, kWhite, "frame below the logo"},
                                 });
    // Load section changes no enabled state.
    EXPECT_FALSE(testing::Find<QPushButton>(*form, "Button1")->isEnabled());
    EXPECT_FALSE(testing::Find<QPushButton>(*form, "Button2")->isEnabled());
}

TEST_F(MainWindow, InvalidBlockLeavesItsMessageInTheCaption) {
    // The handler returns without a box; the failure stays visible only in the caption, and no
    // logo is shown.
    const TempFile file({97, 10, 0});
    ui.answer(FileDialog::opensec, file.path());
    testing::Find<QPushButton>(*form, "Button14")->click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Invalid format !"));
    EXPECT_EQ(testing::Find<app::ImageControl>(*form, "Image1")->width(), 0);
}

TEST_F(MainWindow, CancelledDialogChangesNothing) {
    struct Case {
        const char* button;
        std::function<void(TForm1&)> handler;
        FileDialog dialog;
    };
    // Each handler is called directly rather than through its button, so each dialog is tied to
    // the handler that runs it.
    const std::vector<Case> cases = {
        {"Button7", [](TForm1& f) { f.loadStartupPicture(); }, FileDialog::openpic},
        {"Button8", [](TForm1& f) { f.loadShutdownPicture(); }, FileDialog::openpic},
        {"Button1", [](TForm1& f) { f.saveStartupPicture(); }, FileDialog::savepicdlg},
        {"Button2", [](TForm1& f) { f.saveShutdownPicture(); }, FileDialog::savepicdlg},
        {"Button14", [](TForm1& f) { f.loadSection(); }, FileDialog::opensec},
        {"Button13", [](TForm1& f) { f.saveSection(); }, FileDialog::savesec},
    };
    // Taken once, so every case is compared with the untouched start window; a case that changed
    // anything would also fail the cases after it.
    const QImage before = grab();
    const EditorState stateBefore = form->state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared first, so the check below sees only this case's dialog.
        ui.clear();
        ui.cancel(c.dialog);
        c.handler(*form);
        EXPECT_EQ(ui.dialogsRun(), std::vector<FileDialog>{c.dialog});
        EXPECT_TRUE(ui.boxes().empty());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantrel 1.1"));
        EXPECT_EQ(form->state().document.section, stateBefore.document.section);
        EXPECT_EQ(form->state().document.slots, stateBefore.document.slots);
        EXPECT_EQ(form->state().images, stateBefore.images);
        EXPECT_EQ(testing::Find<QPushButton>(*form, "Button7")->isEnabled(), true);
        EXPECT_EQ(testing::Find<QPushButton>(*form, "Button8")->isEnabled(), true);
        EXPECT_EQ(testing::Find<QPushButton>(*form, "Button1")->isEnabled(), false);
        EXPECT_EQ(testing::Find<QPushButton>(*form, "Button2")->isEnabled(), false);
        // The whole window must redraw identically, not just the checked state.
        EXPECT_TRUE(grab() == before);
    }
}

TEST_F(MainWindow, MissingSectionFileShowsTheErrorBox) {
    // The file is never created; the process id keeps the name apart from other test processes.
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() /
        ("vantrel-missing-" + std::to_string(::getpid()) + ".sec");
    ui.answer(FileDialog::opensec, missing.string());
    testing::Find<QPushButton>(*form, "Button14")->click();
    EXPECT_EQ(ui.boxes(), std::vector<ShownBox>({{"error", "Vantrel", "File not found."}}));
    // Which file, in the box's details.
    EXPECT_EQ(ui.details(),
              std::vector<std::string>{missing.string() + ": No such file or directory"});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantrel 1.1"));
}

// Closing asks nothing, and keeps a section whose logos changed since it was last kept.
TEST_F(MainWindow, ClosingKeepsChangedWorkInARecoveryFile) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("vantrel-recovery-test-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::filesystem::path recovery = data / "vantrel" / "recovery";
    // The error_code overload turns a missing recovery directory into an empty list instead of an
    // exception.
    auto keptFiles = [&] {
        std::vector<std::filesystem::path> files;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(recovery, missing)) {
            files.push_back(entry.path());
        }
        return files;
    };

    form->show();
    // close() returning true means the close was not refused or held up by a question.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(keptFiles().empty());  // nothing changed: nothing kept

    // Resetting the pointer destroys the first window; the new window must be scripted again
    // before it can show anything.
    form = std::make_unique<TForm1>();
    testing::Script(*form, ui);
    PutLogo(form->state(), kShutdownSlot, Logo(8, 2, 1));
    // Read before closing; the kept file must be exactly one section long.
    const std::uint32_t length = form->state().document.sectionLength();
    form->show();
    EXPECT_TRUE(form->close());
    const std::vector<std::filesystem::path> files = keptFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(files[0]), length);
    EXPECT_TRUE(ui.boxes().empty());

    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data);
}

// Shows each status text while the operation runs: records the caption at every box.
class CaptionAtBox : public ScriptedWindowUi {
public:
    // Holds a reference, so the window must outlive this object.
    explicit CaptionAtBox(const QWidget& window) : m_window(window) {}
    void messageBox(const std::string& text, const std::string& title) override {
        captions.push_back(m_window.windowTitle().toStdString());
        ScriptedUserInterface::messageBox(text, title);
    }
    std::vector<std::string> captions;

private:
    const QWidget& m_window;
};

TEST_F(MainWindow, StatusTextIsInTheTitleWhileTheOperationRuns) {
    // The device library finds COM1 wherever GBP_COM1 points; nothing is there.
    ::setenv("GBP_COM1", "/nonexistent-vantrel-dir/port", 1);
    CaptionAtBox boxes(*form);
    testing::Script(*form, boxes);
    // Selecting COM1 makes the download use the port that GBP_COM1 points at.
    testing::Find<app::RadioGroup>(*form, "RadioGroup1")->buttons()[0]->click();
    testing::Find<QPushButton>(*form, "Button11")->click();
    ::unsetenv("GBP_COM1");

    ASSERT_EQ(boxes.boxes().size(), 1U);
    EXPECT_EQ(boxes.boxes()[0].title, "Error");
    // The only caption present when the box appeared was the initialization status text.
    EXPECT_EQ(boxes.captions, std::vector<std::string>{"Initializing GBP mode ..."});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantrel 1.1"));
    // Handing the fixture's ui back means the window no longer uses `boxes`, a local that goes out
    // of scope first.
    testing::Script(*form, ui);
}

TEST_F(MainWindow, CaptionSetByTheCoreReachesTheTitleAtOnce) {
    // No event processing happens in between, so the title must change synchronously.
    form->state().setCaption("Reading NVM entry ...");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reading NVM entry ..."));
}

// Clicks "Save section" from inside the "Load section file" dialog, as a click that arrived
// while a status text was being shown would.
class ClickDuringDialog : public ScriptedWindowUi {
public:
    explicit ClickDuringDialog(TForm1& window) : m_window(window) {}
    // Clicks Save section while the Load section dialog is being run, then lets the base class
    // give the scripted answer.
    std::optional<std::string> execute(FileDialog dialog) override {
        if (dialog == FileDialog::opensec) {
            testing::Find<QPushButton>(m_window, "Button13")->click();
        }
        return ScriptedWindowUi::execute(dialog);
    }

private:
    TForm1& m_window;
};

TEST_F(MainWindow, NoHandlerStartsWhileAnotherRuns) {
    ClickDuringDialog clicking(*form);
    testing::Script(*form, clicking);
    // Both dialogs are scripted to cancel; if the nested click had started its handler, a Save
    // section dialog would be recorded.
    clicking.cancel(FileDialog::opensec);
    clicking.cancel(FileDialog::savesec);
    testing::Find<QPushButton>(*form, "Button14")->click();
    // Only the outer dialog ran: the click made inside it started nothing.
    EXPECT_EQ(clicking.dialogsRun(), std::vector<FileDialog>{FileDialog::opensec});

    // Afterwards the next click runs normally.
    testing::Find<QPushButton>(*form, "Button13")->click();
    // The later click appends its own dialog, showing that the guard was released once the first
    // handler ended.
    EXPECT_EQ(clicking.dialogsRun(),
              (std::vector<FileDialog>{FileDialog::opensec, FileDialog::savesec}));
    // The window is given back the fixture's ui before `clicking`, which holds a reference to it,
    // goes out of scope.
    testing::Script(*form, ui);
}

}  // namespace
}  // namespace vantrel
