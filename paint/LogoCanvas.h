// SPDX-License-Identifier: MIT
// The logo editor's model: a logo being touched up with pencil, line, rectangle, fill and a
// movable selection, whole-logo actions, a keyboard cursor, and undo and redo without limit.
// Front ends turn input into these commands and draw what the accessors return.
#pragma once

#include <optional>
#include <vector>

#include "paint/Rect.h"

namespace vantrel {

enum class Tool { Pencil, Line, Rectangle, FilledRectangle, Fill, Select };
// Each button draws with its own grey.
enum class MouseButton { Left, Right };

// A marked rectangle of the logo. Once moved or pasted its pixels float above the logo (the
// place they were lifted from is white) until committed; a floating block may reach past the
// logo's edges, and what lies outside is dropped when it is committed.
struct Selection {
    Rect rect;
    std::optional<Logo> floating;  // rect's size whenever set

    bool operator==(const Selection&) const = default;
};

class LogoCanvas {
public:
    // An empty image (an empty slot) opens as a white kMaxLogoWidth × kMaxLogoHeight logo.
    explicit LogoCanvas(Logo image = {});

    // The logo without a floating block.
    const Logo& image() const { return m_document.image; }
    // The logo as it would be with the selection committed: what to show and what to save.
    Logo composed() const;
    const std::optional<Selection>& selection() const { return m_document.selection; }

    Tool tool() const { return m_tool; }
    // Ends a stroke in progress first, so that a stroke is always drawn by one tool.
    void setTool(Tool tool);
    GreyCode grey(MouseButton button) const;
    void setGrey(MouseButton button, GreyCode code);

    // A mouse stroke with the current tool, in logo pixels; points may lie outside the logo.
    // Pencil draws from point to point; line and rectangles follow the last point until the
    // stroke ends; fill acts on the first point. Select marks a rectangle, or drags the
    // selection when the stroke starts inside it; marking commits a floating block and is no
    // undo step. A drawing stroke commits and drops the selection first; it, that included, and
    // a drag of the selection are one undo step each, recorded at the stroke's end and only if
    // it changed pixels or moved the selection.
    void beginStroke(Point p, MouseButton button);
    void extendStroke(Point p);
    void endStroke();
    bool inStroke() const { return m_stroke.has_value(); }

    // Marks the whole logo.
    void selectAll();
    // Draws a floating block into the logo and drops the selection. The pixels do not change,
    // so this is no undo step of its own: an undo after it takes back the edit before it.
    void commitSelection();
    // The selected pixels (the floating block, or the marked part of the logo); nothing
    // without a selection.
    std::optional<Logo> copySelection() const;
    // Leaves the selected area white and drops the selection; one undo step. Returns whether
    // there was a selection.
    bool deleteSelection();
    // copySelection() then deleteSelection().
    std::optional<Logo> cutSelection();
    // Commits any floating block, then floats `block` with its top-left corner at `at` as the
    // new selection; one undo step. An empty block does nothing.
    void paste(const Logo& block, Point at = {0, 0});

    // Whole-logo actions, each one undo step, each committing a floating block and dropping
    // the selection first.
    void invert();
    void flipHorizontal();
    void flipVertical();
    // By (dx, dy) pixels, wrapping round or bringing in white.
    void shift(int dx, int dy, bool wrap);
    void clear();
    // Keeps the top-left part and fills new area white. The width is rounded up to a multiple
    // of 4 and both sizes kept within 4..kMaxLogoWidth and 1..kMaxLogoHeight, as the device
    // needs.
    void resize(int width, int height);

    // The keyboard cursor: always a pixel of the logo.
    Point cursor() const { return m_cursor; }
    void setCursor(Point p);
    void moveCursor(int dx, int dy);
    // Gives the pixel under the cursor the button's grey; one undo step.
    void setPixelAtCursor(MouseButton button = MouseButton::Left);

    // Each returns false when there is nothing to undo or redo. A stroke in progress is ended
    // first, so that undo takes it back whole.
    bool undo();
    bool redo();
    bool canUndo() const { return !m_undo.empty() || m_stroke.has_value(); }
    bool canRedo() const { return !m_redo.empty() && !m_stroke.has_value(); }

private:
    struct Document {
        Logo image;
        std::optional<Selection> selection;
        bool operator==(const Document&) const = default;
    };
    struct Stroke {
        Document before;  // the undo step's state
        Logo base;        // the logo under a line or rectangle that follows the mouse
        Point start;
        Point last;
        GreyCode code = kBlackCode;
        bool moving = false;  // a Select stroke dragging the selection
    };

    // Runs `change` as one undo step, by default on the logo with the selection dropped and
    // its floating block committed: recorded when it changed the document, the redo branch dropped
    // then.
    template <typename Change>
    void edit(Change change, bool dropFirst = true);
    void record(Document before);
    // Draws a floating block into the logo, and drops any selection.
    void dropSelection();
    void liftSelection();
    void drawShape(Point to);
    void clampCursor();

    Document m_document;
    std::vector<Document> m_undo;
    std::vector<Document> m_redo;
    std::optional<Stroke> m_stroke;
    Tool m_tool = Tool::Pencil;
    GreyCode m_leftGrey = kBlackCode;
    GreyCode m_rightGrey = kWhiteCode;
    Point m_cursor;
};

}  // namespace vantrel
