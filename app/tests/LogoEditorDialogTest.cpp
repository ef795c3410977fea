// SPDX-License-Identifier: MIT
// The logo editor dialog on Qt's offscreen platform: mouse strokes on the canvas, the shortcuts,
// the clipboard, the size dialog, and what OK and Cancel hand back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/LogoEditorDialog.h"
#include "app/tests/WindowTestSupport.h"
#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"
#include "paint/tests/PaintTestUtil.h"

namespace vantrel::app {
namespace {

using vantrel::testing::LogoRows;
using vantrel::testing::Rows;

// Eight columns by four rows, all of code 3. The tests below treat code 3 as white: OK on a logo
// of these codes hands back kWhite pixels.
const std::initializer_list<std::string_view> kWhite8x4 = {"33333333", "33333333", "33333333",
                                                           "33333333"};

// Each open() call builds one dialog, waits until it is the active window so that key clicks reach
// it, and finds its canvas by object name. The helpers turn logo coordinates into canvas widget
// positions.
class LogoEditor : public ::testing::Test {
protected:
    void open(const Logo& logo = LogoRows(kWhite8x4)) {
        // Calling open() again resets the unique_ptr, destroying the previous dialog, so one test
        // can run several sessions in turn.
        dialog = std::make_unique<LogoEditorDialog>(QStringLiteral("Start-up logo"), logo);
        dialog->show();
        dialog->activateWindow();
        // Key clicks go to the active window, so the shortcuts sent later only reach this dialog
        // once it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        canvas = child<QWidget>("logoCanvas");
        ASSERT_NE(canvas, nullptr);
    }

    template <typename T>
    T* child(const char* name) const {
        // findChild searches all descendants by objectName, so it also finds actions and buttons
        // nested in layouts. It gives nullptr when nothing has that name.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // The middle of logo pixel p on the canvas widget.
    QPoint at(Point p) const {
        const int zoom = dialog->zoom();
        // With zoom 5, pixel (3, 2) maps to (3·5 + 2, 2·5 + 2) = (17, 12), the middle of the 5 by
        // 5 block that pixel covers.
        return {p.x * zoom + zoom / 2, p.y * zoom + zoom / 2};
    }
    void drag(std::vector<Point> points, Qt::MouseButton button = Qt::LeftButton) {
        // The press lands on the first point, there is a move to each later point, and the release
        // lands on the last one. A single point therefore gives a press and release on one pixel,
        // which the tests use as a click.
        QTest::mousePress(canvas, button, {}, at(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) {
            QTest::mouseMove(canvas, at(points[i]));
        }
        QTest::mouseRelease(canvas, button, {}, at(points.back()));
    }
    void shortcut(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the dialog itself; QAction shortcuts are resolved for the whole window,
        // so the canvas need not have focus.
        QTest::keyClick(dialog.get(), static_cast<Qt::Key>(key), modifiers);
    }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // The composed image is compared as rows of grey codes, one string per row, so a floating
    // paste shows up as it is drawn over the logo.
    std::vector<std::string> shown() const { return Rows(dialog->canvas().composed()); }
    // The edited logo as the window's picture of it shows it.
    std::optional<Picture> editedPicture() const {
        const std::optional<Logo>& logo = dialog->editedLogo();
        // editedLogo() stays empty until the dialog is accepted, as the checks before OK and after
        // each rejection show. An empty optional therefore means nothing was handed back.
        return logo ? std::optional(PictureFromLogo(*logo)) : std::nullopt;
    }

    // Declared before dialog: members are destroyed in reverse order, so the dialog is gone before
    // the application object is.
    vantrel::testing::ApplicationInstance application;
    std::unique_ptr<LogoEditorDialog> dialog;
    QWidget* canvas = nullptr;
};

TEST_F(LogoEditor, AnEmptySlotOpensWhiteAndOkHandsItBack) {
    // Logo() is an empty slot. Nothing is handed back before OK; after OK the result is a 96 by 92
    // white bitmap, the same largest size that LogoFromImage keeps to below.
    open(Logo());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Start-up logo"));
    EXPECT_FALSE(editedPicture().has_value());
    click("okButton");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(editedPicture().has_value());
    EXPECT_EQ(*editedPicture(), Picture::bitmap(96, 92, kWhite));
}

TEST_F(LogoEditor, MouseStrokesDrawWithEachButtonsGrey) {
    open();
    // The left button draws code 0 along the path: columns 0 to 3 of row 0, then column 3 down to
    // row 2.
    drag({{0, 0}, {3, 0}, {3, 2}});
    // A right click on a swatch gives that grey to the right button, so the right-button drag from
    // (7, 3) back to (5, 3) writes code 2 into three pixels.
    QTest::mouseClick(child<QWidget>("greySwatch2"), Qt::RightButton);
    drag({{7, 3}, {5, 3}}, Qt::RightButton);
    EXPECT_EQ(shown(), Rows({"00003333", "33303333", "33303333", "33333222"}));

    // L for the line tool; a drag outside the canvas still draws what lies inside.
    shortcut(Qt::Key_L);
    // Columns 8 to 12 lie past the eight-pixel canvas. Only columns 4 to 7 of row 1 change, and
    // they join the 0 already at column 3.
    drag({{4, 1}, {12, 1}});
    EXPECT_EQ(shown()[1], "33300000");
}

TEST_F(LogoEditor, OkHandsBackTheEditedLogoInThePaletteColours) {
    open(LogoRows({"0123", "3333"}));
    drag({{3, 1}});
    click("okButton");
    ASSERT_TRUE(editedPicture().has_value());
    Picture expected = Picture::bitmap(4, 2, kWhite);
    expected.setPixel(0, 0, GreyPalette[0]);
    expected.setPixel(1, 0, GreyPalette[1]);
    expected.setPixel(2, 0, GreyPalette[2]);
    // Pixels of code 3 stay kWhite in the handed-back picture, so only codes 0 to 2 need setting
    // here.
    expected.setPixel(3, 1, GreyPalette[0]);
    EXPECT_EQ(*editedPicture(), expected);
}

TEST_F(LogoEditor, CancelEscapeAndClosingHandBackNothing) {
    // Each of the three endings is applied to a freshly opened dialog that holds one edit, so the
    // rejection discards a real change.
    const std::function<void(LogoEditorDialog&)> endings[] = {
        [](LogoEditorDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
        },
        [](LogoEditorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](LogoEditorDialog& d) { d.close(); },
    };
    for (const auto& end : endings) {
        open();
        drag({{1, 1}});
        end(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(editedPicture().has_value());
    }
}

TEST_F(LogoEditor, ExecReturnsAcceptedWithThePicture) {
    // There is no open() here. exec() shows the dialog modally and blocks, so the input comes from
    // the callback that WhenModalOpens runs once the modal appears.
    dialog = std::make_unique<LogoEditorDialog>(QStringLiteral("Shut-down logo"), Logo());
    vantrel::testing::WhenModalOpens([](QWidget* modal) {
        QWidget* view = modal->findChild<QWidget*>(QStringLiteral("logoCanvas"));
        // The keyboard cursor starts at (0, 0). Right moves it to (1, 0), and Space sets that
        // pixel with the left button's grey, while (0, 0) stays white.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Space);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
    });
    ASSERT_EQ(dialog->exec(), QDialog::Accepted);
    ASSERT_TRUE(editedPicture().has_value());
    EXPECT_EQ(editedPicture()->pixel(1, 0), GreyPalette[kBlackCode]);
    EXPECT_EQ(editedPicture()->pixel(0, 0), kWhite);
}

TEST_F(LogoEditor, UndoAndRedoShortcuts) {
    open();
    drag({{0, 0}, {2, 0}});
    // Two separate strokes make two undo steps. The first undo removes only the click at (0, 3),
    // and the second removes the row-0 stroke, after which undo is disabled.
    drag({{0, 3}});
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), Rows({"00033333", "33333333", "33333333", "33333333"}));
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), Rows(kWhite8x4));
    EXPECT_FALSE(child<QAction>("undoAction")->isEnabled());
    // Ctrl+Y and Ctrl+Shift+Z both redo, each one reapplying one stroke in its original order.
    shortcut(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown()[0], "00033333");
    shortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown()[3], "03333333");
    EXPECT_FALSE(child<QAction>("redoAction")->isEnabled());
}

TEST_F(LogoEditor, KeyboardCursorSetsPixels) {
    open();
    // Down, Down, Right, Left, Right, Right leaves the cursor at (2, 2), where Space sets code 0;
    // Up then brings it to (2, 1).
    for (Qt::Key key :
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}) {
        QTest::keyClick(canvas, key);
    }
    QTest::keyClick(canvas, Qt::Key_Space);
    QTest::keyClick(canvas, Qt::Key_Up);
    QTest::keyClick(canvas, Qt::Key_Space, Qt::ShiftModifier);  // the right button's grey
    // Row 1 stays all code 3 after Shift+Space, so the right button's grey starts as the white
    // code.
    EXPECT_EQ(shown(), Rows({"33333333", "33333333", "33033333", "33333333"}));
    EXPECT_EQ(dialog->canvas().cursor(), (Point{2, 1}));
}

TEST_F(LogoEditor, CopyAndPasteGoThroughTheSystemClipboardAsAnImage) {
    open(LogoRows({"01233333", "33333333", "33333333", "33333333"}));
    shortcut(Qt::Key_A, Qt::ControlModifier);
    shortcut(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(8, 4));
    // Ctrl+A selected the whole logo, so the copy keeps its 8 by 4 size, and codes 1 and 2 come
    // out as the greys 0x80 and 0xC0.
    EXPECT_EQ(copied.pixel(1, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(copied.pixel(2, 0), qRgb(0xC0, 0xC0, 0xC0));

    // What another program put there: colours to their nearest grey, transparency over white.
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0x20, 0x10, 0x00, 0xFF));  // nearly black
    image.setPixel(1, 0, qRgba(0xFF, 0x00, 0x00, 0xFF));  // red: dark grey
    image.setPixel(2, 0, qRgba(0x00, 0x00, 0x00, 0x00));  // transparent: white
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_TRUE(child<QAction>("pasteAction")->isEnabled());
    shortcut(Qt::Key_V, Qt::ControlModifier);
    // The three pasted pixels become codes 0, 1 and 3 and float at the top-left corner, over the
    // first three logo pixels.
    EXPECT_EQ(shown()[0], "01333333");
    // It floats under the select tool, above the logo: a drag moves it over the logo.
    EXPECT_TRUE(child<QAction>("selectTool")->isChecked());
    // The drag moves the floating paste four columns right and two rows down. This uncovers the
    // original "012" in row 0 and puts "013" at columns 4 to 6 of row 2.
    drag({{0, 0}, {4, 2}});
    EXPECT_EQ(shown(), Rows({"01233333", "33333333", "33330133", "33333333"}));
    click("okButton");
    ASSERT_TRUE(editedPicture().has_value());
    // Pixel (5, 2) is where the pasted red pixel ended up, so OK merges the floating paste into
    // the logo it hands back.
    EXPECT_EQ(editedPicture()->pixel(5, 2), GreyPalette[kDarkGreyCode]);

    // Cut leaves white and fills the clipboard; Delete only leaves white.
    open(LogoRows({"00333333", "00333333", "33333333", "33333111"}));
    shortcut(Qt::Key_S);
    drag({{0, 0}, {1, 1}});
    shortcut(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(2, 2));
    // Delete clears the three 1s at the end of row 3 and leaves the clipboard alone; afterwards
    // the copy action is disabled.
    drag({{5, 3}, {7, 3}});
    shortcut(Qt::Key_Delete);
    EXPECT_EQ(shown(), Rows(kWhite8x4));
    EXPECT_FALSE(child<QAction>("copyAction")->isEnabled());
}

TEST_F(LogoEditor, ResizeThroughTheSizeDialog) {
    open(LogoRows({"00000000", "00000000", "00000000", "00000000"}));
    // The callback fills in the size dialog when trigger() below opens it modally, then accepts it
    // through its OK button.
    vantrel::testing::WhenModalOpens([](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), QStringLiteral("resizeDialog"));
        modal->findChild<QSpinBox*>(QStringLiteral("widthBox"))->setValue(10);
        modal->findChild<QSpinBox*>(QStringLiteral("heightBox"))->setValue(2);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    child<QAction>("resizeAction")->trigger();
    // The expected logo is 12 columns by 2 rows: the kept pixels stay black and the added columns
    // are white.
    EXPECT_EQ(shown(), Rows({"000000003333", "000000003333"}));
    EXPECT_EQ(canvas->size(), QSize(12 * dialog->zoom() + 1, 2 * dialog->zoom() + 1));
    EXPECT_TRUE(child<QAction>("undoAction")->isEnabled());
    // The size dialog was the active window, so the editor is activated again before its Ctrl+Z
    // shortcut can reach it.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    // Resizing is one undo step; undoing it brings back the eight-column image.
    EXPECT_EQ(dialog->canvas().image().width(), 8);
}

TEST_F(LogoEditor, ZoomScalesTheCanvasAndShowsTheGridFromFourUp) {
    open();
    for (int zoom = LogoEditorDialog::kMinZoom; zoom <= LogoEditorDialog::kMaxZoom; ++zoom) {
        child<QSpinBox>("zoomBox")->setValue(zoom);
        ASSERT_EQ(dialog->zoom(), zoom);
        // Each logo pixel takes zoom widget pixels, plus one pixel overall: at zoom 4 the canvas
        // is 33 by 17.
        EXPECT_EQ(canvas->size(), QSize(8 * zoom + 1, 4 * zoom + 1));
        // Away from the cursor: the line between pixels (5, 2) and (6, 2).
        const QImage picture = canvas->grab().toImage();
        // x = 6·zoom is the first column of pixel (6, 2), where a grid line is drawn, and y is the
        // middle of row 2. With white pixels on both sides, the sample is non-white only when the
        // grid shows; at zoom 4 it reads (24, 10).
        const QRgb between = picture.pixel(6 * zoom, 2 * zoom + zoom / 2);
        EXPECT_EQ(between != qRgb(0xFF, 0xFF, 0xFF), zoom >= LogoEditorDialog::kGridZoom) << zoom;
    }
    // The shortcuts stop at the limits.
    shortcut(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(dialog->zoom(), LogoEditorDialog::kMaxZoom);
    shortcut(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(dialog->zoom(), LogoEditorDialog::kMaxZoom - 1);
}

TEST_F(LogoEditor, PreviewShowsTheLogoAtOneToOneWhereTheSlotsFrameDoes) {
    open(LogoRows({"03333333", "33333333", "33333333", "33333330"}));
    const QImage preview = child<QWidget>("logoPreview")->grab().toImage();
    // Inside a one-pixel border, centred as the decoder centres: left 48 − 4, top 46 − 2.
    EXPECT_EQ(preview.pixel(1 + 44, 1 + 44), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(1 + 44 + 7, 1 + 44 + 3), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(1 + 44 + 1, 1 + 44), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(LogoFromImage, MapsPixelsAndKeepsToTheLargestLogo) {
    // This plain test has no fixture, so it makes sure an application exists itself.
    vantrel::testing::EnsureApplication();
    EXPECT_TRUE(LogoFromImage(QImage()).isEmpty());
    // A 4000 by 3000 image is larger than any logo. It comes back as the 96 by 92 maximum, with
    // the uniform 0xB0 grey mapped to the light grey code.
    QImage huge(4000, 3000, QImage::Format_RGB32);
    huge.fill(qRgb(0xB0, 0xB0, 0xB0));
    const Logo logo = LogoFromImage(huge);
    EXPECT_EQ(logo, Logo(96, 92, kLightGreyCode));
    // LogoToImage followed by LogoFromImage gives back the same codes at the same 4 by 2 size.
    EXPECT_EQ(LogoFromImage(LogoToImage(LogoRows({"0123", "3210"}))), LogoRows({"0123", "3210"}));
}

}  // namespace
}  // namespace vantrel::app
