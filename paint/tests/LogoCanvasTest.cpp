// SPDX-License-Identifier: MIT
// The logo editor's model: each tool's strokes, the selection, whole-logo actions, the cursor,
// and undo and redo across all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/LogoCanvas.h"
#include "paint/tests/PaintTestUtil.h"

namespace vantrel {
namespace {

using testing::Drag;
using testing::LogoRows;
using testing::Rows;

constexpr MouseButton kLeft = MouseButton::Left;
constexpr MouseButton kRight = MouseButton::Right;

// Rows of digits, one grey code per pixel; 3 is white and 0 black.
const std::initializer_list<std::string_view> kWhite8x4 = {"33333333", "33333333", "33333333",
                                                           "33333333"};

// An 8 × 4 canvas drawing black with the left button and dark grey with the right.
LogoCanvas SmallCanvas(std::initializer_list<std::string_view> rows = kWhite8x4) {
    // The greys are set explicitly, so that the tests depend on neither button's default and the
    // right button draws a grey distinct from white.
    LogoCanvas canvas(LogoRows(rows));
    canvas.setGrey(kLeft, kBlackCode);
    canvas.setGrey(kRight, kDarkGreyCode);
    return canvas;
}

TEST(LogoCanvas, AnEmptySlotOpensAsTheLargestWhiteLogo) {
    const LogoCanvas canvas{Logo()};
    EXPECT_EQ(canvas.image(), Logo(96, 92, kWhiteCode));
    // An opened logo is no edit, so neither history holds anything.
    EXPECT_FALSE(canvas.canUndo());
    EXPECT_FALSE(canvas.canRedo());
}

TEST(LogoCanvas, EachToolDrawsItsStroke) {
    struct Case {
        const char* name;
        Tool tool;
        MouseButton button;
        std::vector<Point> points;
        std::initializer_list<std::string_view> expected;
    };
    // Traces: the pencil jump draws the line (0, 0) to (7, 3), two pixels per row; out and back
    // in, only (6, 1) and (7, 1) land from the first segment, and the segment back from (12, 1)
    // reaches row 2 at x = 9, so only (7, 2) and (6, 2) land; the rectangle follows its last
    // corner (6, 3), so its right edge is column 6; dragged past the edge, only the top and left
    // edges from (5, 1) fall on the logo; fill acts at (0, 0) only, turning the whole white region
    // grey.
    const Case cases[] = {
        {"pencil click",
         Tool::Pencil,
         kLeft,
         {{2, 1}},
         {"33333333", "33033333", "33333333", "33333333"}},
        {"pencil jump leaves no gap",
         Tool::Pencil,
         kLeft,
         {{0, 0}, {7, 3}},
         {"00333333", "33003333", "33330033", "33333300"}},
        {"pencil, right button's grey",
         Tool::Pencil,
         kRight,
         {{1, 1}, {3, 1}, {3, 2}},
         {"33333333", "31113333", "33313333", "33333333"}},
        {"pencil out and back in",
         Tool::Pencil,
         kLeft,
         {{6, 1}, {12, 1}, {6, 2}},
         {"33333333", "33333300", "33333300", "33333333"}},
        {"line keeps only its last end",
         Tool::Line,
         kLeft,
         {{0, 0}, {7, 0}, {7, 3}},
         {"00333333", "33003333", "33330033", "33333300"}},
        {"line upwards",
         Tool::Line,
         kRight,
         {{3, 3}, {3, 0}},
         {"33313333", "33313333", "33313333", "33313333"}},
        {"rectangle",
         Tool::Rectangle,
         kLeft,
         {{1, 0}, {7, 3}, {6, 3}},
         {"30000003", "30333303", "30333303", "30000003"}},
        {"filled rectangle, corners reversed",
         Tool::FilledRectangle,
         kLeft,
         {{6, 2}, {1, 1}},
         {"33333333", "30000003", "30000003", "33333333"}},
        {"rectangle dragged past the edge",
         Tool::Rectangle,
         kLeft,
         {{5, 1}, {20, 10}},
         {"33333333", "33333000", "33333033", "33333033"}},
        {"fill follows the press only",
         Tool::Fill,
         kRight,
         {{0, 0}, {5, 5}},
         {"11111111", "11111111", "11111111", "11111111"}},
    };
    // A fresh canvas per case, so that each history holds only its own stroke.
    for (const Case& c : cases) {
        LogoCanvas canvas = SmallCanvas();
        canvas.setTool(c.tool);
        Drag(canvas, c.points, c.button);
        EXPECT_EQ(Rows(canvas.image()), Rows(c.expected)) << c.name;
        // One stroke, one step.
        EXPECT_TRUE(canvas.undo()) << c.name;
        EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4)) << c.name;
        EXPECT_FALSE(canvas.undo()) << c.name;
        EXPECT_TRUE(canvas.redo()) << c.name;
        EXPECT_EQ(Rows(canvas.image()), Rows(c.expected)) << c.name;
    }
}

TEST(LogoCanvas, AStrokeThatChangesNothingIsNoUndoStep) {
    LogoCanvas canvas = SmallCanvas();
    // A white fill on white changes no pixel, and a pencil line from (-5, -5) to (-1, 10) lies
    // wholly left of the logo; the selection that stroke drops had no floating block, so nothing
    // changed and neither stroke is recorded.
    canvas.setTool(Tool::Fill);
    canvas.setGrey(kLeft, kWhiteCode);
    Drag(canvas, {{3, 3}});
    canvas.setTool(Tool::Pencil);
    canvas.selectAll();
    Drag(canvas, {{-5, -5}, {-1, 10}});
    EXPECT_FALSE(canvas.selection().has_value());
    EXPECT_FALSE(canvas.canUndo());
}

TEST(LogoCanvas, UndoAndRedoFollowTheHistory) {
    LogoCanvas canvas = SmallCanvas();
    canvas.setTool(Tool::Pencil);
    Drag(canvas, {{0, 0}});  // A
    Drag(canvas, {{1, 0}});  // B
    Drag(canvas, {{2, 0}});  // C
    // Two undos leave only A, at (0, 0); redo brings back B at (1, 0).
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.undo());
    EXPECT_EQ(Rows(canvas.image())[0], "03333333");
    ASSERT_TRUE(canvas.redo());
    EXPECT_EQ(Rows(canvas.image())[0], "00333333");

    // A new edit drops what could have been redone (C).
    Drag(canvas, {{7, 0}}, kRight);
    EXPECT_FALSE(canvas.canRedo());
    EXPECT_FALSE(canvas.redo());
    EXPECT_EQ(Rows(canvas.image())[0], "00333331");
    // Three steps remain: the right-button pixel, B and A.
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.undo());
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    EXPECT_FALSE(canvas.undo());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(canvas.redo());
    }
    EXPECT_EQ(Rows(canvas.image())[0], "00333331");
}

TEST(LogoCanvas, UndoDuringAStrokeTakesBackTheWholeStroke) {
    LogoCanvas canvas = SmallCanvas();
    canvas.setTool(Tool::Pencil);
    canvas.beginStroke({0, 0}, kLeft);
    canvas.extendStroke({3, 0});
    EXPECT_TRUE(canvas.canUndo());
    // Undo ends the stroke and takes back its pixels (0, 0) to (3, 0).
    EXPECT_TRUE(canvas.undo());
    EXPECT_FALSE(canvas.inStroke());
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    canvas.extendStroke({5, 0});  // the mouse moving on after the stroke was ended
    // With no stroke open, extend and end change nothing.
    canvas.endStroke();
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
}

TEST(LogoCanvas, WholeLogoActionsAreOneStepEachAndCommitTheSelection) {
    LogoCanvas canvas = SmallCanvas({"01233333", "33333330", "33333333", "33332333"});
    // Traced for two pixels: the black one at (7, 1) turns white and goes to (0, 1), (0, 2), (1,
    // 2) and (1, 3); the code-2 pixel at (4, 3) becomes 1 and goes to (3, 3), (3, 0), (4, 0) and
    // (4, 1). The last shift brings a white top row in and drops the old bottom row.
    canvas.invert();
    canvas.flipHorizontal();
    canvas.flipVertical();
    canvas.shift(1, 0, true);
    canvas.shift(0, 1, false);
    EXPECT_EQ(Rows(canvas.image()), Rows({"33333333", "00001000", "00000000", "03000000"}));
    canvas.clear();
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    // Six actions, six steps back to the original.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(canvas.undo()) << i;
    }
    EXPECT_EQ(Rows(canvas.image()), Rows({"01233333", "33333330", "33333333", "33332333"}));

    // A floating block goes into the logo before the action acts.
    canvas.paste(LogoRows({"00"}), {6, 3});
    // Row 3 after the paste composes to 33332300, so the inverted logo reads 00001033.
    canvas.invert();
    EXPECT_FALSE(canvas.selection().has_value());
    EXPECT_EQ(Rows(canvas.image())[3], "00001033");
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.selection() && canvas.selection()->floating);
    // Undo restores the state before the invert, with the block floating over the untouched row
    // 33332333.
    EXPECT_EQ(Rows(canvas.composed())[3], "33332300");

    // A marked selection would no longer mark the same pixels: it is dropped too.
    canvas.selectAll();
    canvas.resize(4, 1);
    EXPECT_FALSE(canvas.selection().has_value());
}

TEST(LogoCanvas, ResizeKeepsTheWidthAMultipleOfFourWithinTheLargestLogo) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // 10 rounds up to 12; 0 × 0 and -7 rise to the minimum 4 wide, 1 high; 97 rounds to 100 and is
    // cut to 96, 93 to 92; the extreme sizes must reach 96 × 1 without overflowing the rounding.
    const Case cases[] = {
        {10, 2, 12, 2},  {12, 6, 12, 6},   {0, 0, 4, 1},
        {-7, 50, 4, 50}, {97, 93, 96, 92}, {2'000'000'000, -2'000'000'000, 96, 1},
        {8, 4, 8, 4},
    };
    for (const Case& c : cases) {
        LogoCanvas canvas = SmallCanvas({"00000000", "00000000", "00000000", "00000000"});
        canvas.resize(c.width, c.height);
        const Logo& image = canvas.image();
        EXPECT_EQ(image.width(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(image.height(), c.expectedHeight) << c.width << " x " << c.height;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The original 8 × 4 stays black at the top-left and any new area is white.
                EXPECT_EQ(image.at(x, y), x < 8 && y < 4 ? kBlackCode : kWhiteCode)
                    << c.width << " x " << c.height << " at " << x << "," << y;
            }
        }
        // The same size again is no step.
        EXPECT_EQ(canvas.canUndo(), c.expectedWidth != 8 || c.expectedHeight != 4);
    }
}

TEST(LogoCanvas, UndoAndRedoAcrossAResize) {
    LogoCanvas canvas = SmallCanvas();
    canvas.setCursor({7, 3});
    // The cursor at (7, 3) is pulled into the 4 × 2 logo.
    canvas.resize(4, 2);
    EXPECT_EQ(canvas.cursor(), (Point{3, 1}));
    canvas.setTool(Tool::Fill);
    Drag(canvas, {{0, 0}});
    EXPECT_EQ(Rows(canvas.image()), Rows({"0000", "0000"}));
    // Two steps back: the fill, then the resize.
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.undo());
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    ASSERT_TRUE(canvas.redo());
    EXPECT_EQ(Rows(canvas.image()), Rows({"3333", "3333"}));
    // Setting the cursor is no edit, so it leaves the redo branch in place for the two redos
    // below.
    canvas.setCursor({3, 1});
    ASSERT_TRUE(canvas.undo());
    ASSERT_TRUE(canvas.redo());
    ASSERT_TRUE(canvas.redo());
    EXPECT_EQ(Rows(canvas.image()), Rows({"0000", "0000"}));
    EXPECT_FALSE(canvas.redo());
}

TEST(LogoCanvas, CursorStaysOnTheLogoAndSetsPixels) {
    LogoCanvas canvas = SmallCanvas();
    // Clamping keeps the cursor on the logo: (-1, -1) stops at (0, 0), then the move by (5, 1)
    // reaches (5, 1), which is set black.
    canvas.moveCursor(-1, -1);
    EXPECT_EQ(canvas.cursor(), (Point{0, 0}));
    canvas.moveCursor(5, 1);
    canvas.setPixelAtCursor();
    canvas.moveCursor(100, 100);
    EXPECT_EQ(canvas.cursor(), (Point{7, 3}));
    canvas.setPixelAtCursor(kRight);
    // A huge step ends at column 0 without overflowing.
    canvas.moveCursor(-2'000'000'000, 0);
    EXPECT_EQ(canvas.cursor(), (Point{0, 3}));
    EXPECT_EQ(Rows(canvas.image()), Rows({"33333333", "33333033", "33333333", "33333331"}));
    // Only the last pixel, the grey at (7, 3), is taken back.
    ASSERT_TRUE(canvas.undo());
    EXPECT_EQ(Rows(canvas.image())[3], "33333333");

    // A press with a drawing tool puts the cursor there.
    canvas.setTool(Tool::Line);
    Drag(canvas, {{2, 2}, {20, 2}});
    // The cursor goes to the press, not to the end of the drag past the edge.
    EXPECT_EQ(canvas.cursor(), (Point{2, 2}));
}

const std::initializer_list<std::string_view> kBlockAtTopLeft = {"01333333", "21333333", "33333333",
                                                                 "33333333"};

// A canvas whose 2 × 2 block at the top-left corner is selected.
LogoCanvas SelectedBlock() {
    LogoCanvas canvas = SmallCanvas(kBlockAtTopLeft);
    canvas.setTool(Tool::Select);
    // Marks (0, 0) to (1, 1), the block 01 over 21; marking is no undo step.
    Drag(canvas, {{0, 0}, {1, 1}});
    return canvas;
}

TEST(LogoCanvasSelection, MarkingIsNoEditAndAClickDropsIt) {
    LogoCanvas canvas = SmallCanvas(kBlockAtTopLeft);
    canvas.setTool(Tool::Select);
    // Corners (3, 2) and (-4, -9) span {-4, -9, 8, 12}, which clips to {0, 0, 4, 3}.
    Drag(canvas, {{3, 2}, {-4, -9}});
    ASSERT_TRUE(canvas.selection().has_value());
    EXPECT_EQ(canvas.selection()->rect, (Rect{0, 0, 4, 3}));
    EXPECT_FALSE(canvas.selection()->floating);
    EXPECT_FALSE(canvas.canUndo());
    // A press and release with no drag, outside the marked rectangle, leaves no selection.
    Drag(canvas, {{6, 3}});
    EXPECT_FALSE(canvas.selection().has_value());
    Drag(canvas, {{-3, -3}, {-1, -1}});  // wholly outside
    EXPECT_FALSE(canvas.selection().has_value());
}

TEST(LogoCanvasSelection, MovedBlockLeavesWhiteAndFallsOffTheEdges) {
    struct Case {
        const char* name;
        Point to;  // where the drag that started at (0, 0) ends
        std::initializer_list<std::string_view> expected;
    };
    // The block moves by the drag's end minus its start; the detour to (100, 100) does not count.
    // Inside: to (3, 2), so 01 over 21 lands at columns 3 and 4 of rows 2 and 3; half off the
    // right: only its left column, 0 over 2, at (7, 1) and (7, 2); half off the top-left: only its
    // bottom-right 1, at (0, 0). The lifted area is white in every case.
    const Case cases[] = {
        {"inside", {3, 2}, {"33333333", "33333333", "33301333", "33321333"}},
        {"half off the right", {7, 1}, {"33333333", "33333330", "33333332", "33333333"}},
        {"half off the top-left", {-1, -1}, {"13333333", "33333333", "33333333", "33333333"}},
        {"wholly off", {40, 0}, kWhite8x4},
        {"absurdly far", {-2'000'000'000, 2'000'000'000}, kWhite8x4},
    };
    for (const Case& c : cases) {
        LogoCanvas canvas = SelectedBlock();
        Drag(canvas, {{0, 0}, {100, 100}, c.to});
        EXPECT_EQ(Rows(canvas.composed()), Rows(c.expected)) << c.name;
        ASSERT_TRUE(canvas.selection() && canvas.selection()->floating) << c.name;
        // While it floats the block keeps every pixel, off the logo or not.
        EXPECT_EQ(Rows(*canvas.copySelection()), Rows({"01", "21"})) << c.name;

        canvas.commitSelection();
        EXPECT_EQ(Rows(canvas.image()), Rows(c.expected)) << c.name;
        EXPECT_FALSE(canvas.selection().has_value()) << c.name;

        // The move was one step; undo brings back the block and its marked selection.
        ASSERT_TRUE(canvas.undo()) << c.name;
        EXPECT_EQ(Rows(canvas.composed()), Rows(kBlockAtTopLeft)) << c.name;
        ASSERT_TRUE(canvas.selection().has_value()) << c.name;
        EXPECT_EQ(canvas.selection()->rect, (Rect{0, 0, 2, 2})) << c.name;
        // Marking was no step, so nothing is left to undo.
        EXPECT_FALSE(canvas.undo()) << c.name;
    }
}

TEST(LogoCanvasSelection, PixelsMovedOffTheLogoAreGoneOnceCommitted) {
    LogoCanvas canvas = SelectedBlock();
    Drag(canvas, {{1, 1}, {8, 1}});  // one column left inside
    canvas.commitSelection();
    canvas.selectAll();
    // Dragging the whole logo from (7, 0) to (0, 0) brings column 7 to column 0; the block's
    // column 8 was dropped at the commit.
    Drag(canvas, {{7, 0}, {0, 0}});
    // Only the block's left column came back; its right column had gone past the edge.
    EXPECT_EQ(Rows(canvas.composed()), Rows({"03333333", "23333333", "33333333", "33333333"}));
}

TEST(LogoCanvasSelection, CopyCutDeleteAndPaste) {
    LogoCanvas canvas = SelectedBlock();
    const std::optional<Logo> copied = canvas.copySelection();
    ASSERT_TRUE(copied);
    EXPECT_EQ(Rows(*copied), Rows({"01", "21"}));
    // Copying leaves the document untouched, so no step.
    EXPECT_FALSE(canvas.canUndo());

    const std::optional<Logo> cut = canvas.cutSelection();
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, *copied);
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    EXPECT_FALSE(canvas.selection().has_value());
    EXPECT_FALSE(canvas.copySelection());
    // With nothing selected, delete reports false.
    EXPECT_FALSE(canvas.deleteSelection());

    // The first block lands at (5, 2); the second paste commits it and floats at (7, 0), where
    // only its left column, 0 over 2, shows while its rect stays 2 × 2.
    canvas.paste(*cut, {5, 2});
    canvas.paste(*cut, {7, 0});  // commits the first block
    EXPECT_EQ(Rows(canvas.composed()), Rows({"33333330", "33333332", "33333013", "33333213"}));
    EXPECT_EQ(canvas.selection()->rect, (Rect{7, 0, 2, 2}));

    // Deleting a floating block takes only the block: the logo under it stays.
    EXPECT_TRUE(canvas.deleteSelection());
    EXPECT_EQ(Rows(canvas.composed()), Rows({"33333333", "33333333", "33333013", "33333213"}));

    // Delete, second paste, first paste, cut: four steps back to the start.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(canvas.undo()) << i;
    }
    EXPECT_EQ(Rows(canvas.composed()), Rows(kBlockAtTopLeft));
    EXPECT_FALSE(canvas.undo());
}

TEST(LogoCanvasSelection, UndoAndRedoOfAPasteAndTheDrawingThatCommitsIt) {
    LogoCanvas canvas = SmallCanvas();
    canvas.paste(LogoRows({"11", "11"}), {0, 0});
    canvas.setTool(Tool::Pencil);
    // The pencil commits the paste and draws in one step, so undo gives back the floating block
    // over a white logo.
    Drag(canvas, {{7, 3}});
    EXPECT_FALSE(canvas.selection().has_value());
    EXPECT_EQ(Rows(canvas.image()), Rows({"11333333", "11333333", "33333333", "33333330"}));

    ASSERT_TRUE(canvas.undo());  // the pencil, the block floating again
    ASSERT_TRUE(canvas.selection() && canvas.selection()->floating);
    EXPECT_EQ(Rows(canvas.image()), Rows(kWhite8x4));
    EXPECT_EQ(Rows(canvas.composed()), Rows({"11333333", "11333333", "33333333", "33333333"}));
    ASSERT_TRUE(canvas.undo());  // the paste
    EXPECT_FALSE(canvas.selection().has_value());
    EXPECT_EQ(Rows(canvas.composed()), Rows(kWhite8x4));

    ASSERT_TRUE(canvas.redo());
    ASSERT_TRUE(canvas.selection() && canvas.selection()->floating);
    ASSERT_TRUE(canvas.redo());
    EXPECT_EQ(Rows(canvas.image()), Rows({"11333333", "11333333", "33333333", "33333330"}));
}

TEST(LogoCanvasSelection, APastedBlockLargerThanTheLogoIsClipped) {
    LogoCanvas canvas = SmallCanvas();
    // A 96 × 92 block from (-10, -10) covers the 8 × 4 logo entirely, so every composed pixel is
    // light grey.
    canvas.paste(Logo(96, 92, kLightGreyCode), {-10, -10});
    EXPECT_EQ(canvas.composed(), Logo(8, 4, kLightGreyCode));
    canvas.paste(Logo(), {0, 0});  // nothing to paste: no step, no change
    canvas.commitSelection();
    EXPECT_EQ(canvas.image(), Logo(8, 4, kLightGreyCode));
    // The commit was no step, so the paste is the only one.
    ASSERT_TRUE(canvas.undo());
    EXPECT_FALSE(canvas.canUndo());
}

}  // namespace
}  // namespace vantrel
