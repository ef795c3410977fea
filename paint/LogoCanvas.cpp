// SPDX-License-Identifier: MIT
// The logo editor's commands and its undo history.
#include "paint/LogoCanvas.h"

#include <algorithm>
#include <utility>

#include "paint/Raster.h"

namespace vantrel {

LogoCanvas::LogoCanvas(Logo image) {
    // An empty logo is replaced by one of the largest size, 96 × 92, so the editor always has
    // pixels to draw on.
    m_document.image = image.isEmpty() ? Logo(kMaxLogoWidth, kMaxLogoHeight) : std::move(image);
}

Logo LogoCanvas::composed() const {
    Logo result = m_document.image;
    const std::optional<Selection>& selection = m_document.selection;
    if (selection && selection->floating) {
        Blit(result, *selection->floating, {selection->rect.x, selection->rect.y});
    }
    return result;
}

void LogoCanvas::setTool(Tool tool) {
    // The stroke is finished before m_tool changes, because endStroke() decides how to record it
    // by the current tool.
    if (m_stroke) {
        endStroke();
    }
    m_tool = tool;
}

GreyCode LogoCanvas::grey(MouseButton button) const {
    return button == MouseButton::Left ? m_leftGrey : m_rightGrey;
}

void LogoCanvas::setGrey(MouseButton button, GreyCode code) {
    (button == MouseButton::Left ? m_leftGrey : m_rightGrey) = static_cast<GreyCode>(code & 3u);
}

void LogoCanvas::beginStroke(Point p, MouseButton button) {
    if (m_stroke) {
        endStroke();
    }
    p = ClampPoint(p);
    // The stroke keeps m_document as it was before anything below changes it, including
    // dropSelection(), so one undo restores the image and the selection together.
    m_stroke = Stroke{m_document, {}, p, p, grey(button), false};
    Stroke& stroke = *m_stroke;
    // The cursor follows a click only inside the image; ClampPoint may allow points beyond it.
    if (m_document.image.contains(p)) {
        m_cursor = p;
    }

    if (m_tool == Tool::Select) {
        const std::optional<Selection>& selection = m_document.selection;
        // A press inside the current selection starts a move; any other press commits the old
        // selection and marks a 1 × 1 rectangle, clipped to the image, which may leave nothing
        // marked.
        if (selection && selection->rect.contains(p)) {
            stroke.moving = true;
            return;
        }
        dropSelection();
        const Rect marked = Intersect(RectFromCorners(p, p), image().width(), image().height());
        if (!marked.isEmpty()) {
            m_document.selection = Selection{marked, std::nullopt};
        }
        return;
    }

    dropSelection();
    // Taken after dropping the selection, so shape previews redraw over the image with the
    // committed block in it.
    stroke.base = m_document.image;
    switch (m_tool) {
        case Tool::Pencil:
            m_document.image.set(p, stroke.code);
            break;
        case Tool::Fill:
            FloodFill(m_document.image, p, stroke.code);
            break;
        default:
            drawShape(p);
            break;
    }
}

void LogoCanvas::extendStroke(Point p) {
    if (!m_stroke) {
        return;
    }
    p = ClampPoint(p);
    Stroke& stroke = *m_stroke;
    switch (m_tool) {
        case Tool::Pencil:
            // Joining the last point to this one leaves no gaps when the mouse moves fast.
            DrawLine(m_document.image, stroke.last, p, stroke.code);
            break;
        case Tool::Line:
        case Tool::Rectangle:
        case Tool::FilledRectangle:
            drawShape(p);
            break;
        case Tool::Fill:
            break;
        case Tool::Select:
            if (stroke.moving) {
                if (p != stroke.last) {
                    // The first real movement lifts the block; later movements only shift the
                    // rectangle, which may leave the image by up to kPointLimit.
                    liftSelection();
                    Rect& rect = m_document.selection->rect;
                    rect.x = std::clamp(rect.x + p.x - stroke.last.x, -kPointLimit, kPointLimit);
                    rect.y = std::clamp(rect.y + p.y - stroke.last.y, -kPointLimit, kPointLimit);
                }
            } else {
                // The mark is rebuilt from the start point each time, so dragging back shrinks it.
                const Rect marked =
                    Intersect(RectFromCorners(stroke.start, p), image().width(), image().height());
                m_document.selection.reset();
                if (!marked.isEmpty()) {
                    m_document.selection = Selection{marked, std::nullopt};
                }
            }
            break;
    }
    stroke.last = p;
}

void LogoCanvas::endStroke() {
    if (!m_stroke) {
        return;
    }
    // m_stroke is emptied before recording, so nothing called later sees a stroke still in
    // progress.
    Stroke stroke = std::move(*m_stroke);
    m_stroke.reset();
    if (m_tool == Tool::Select && !stroke.moving) {
        // Marking, like the commit of a floating block it may have begun with, is no edit. A
        // click without a drag only drops the selection.
        if (stroke.last == stroke.start) {
            m_document.selection.reset();
        }
        return;
    }
    // Dropping the selection on the way is no edit of its own, as commitSelection() is none.
    const bool changed =
        stroke.moving ? m_document != stroke.before : m_document.image != stroke.before.image;
    if (changed) {
        record(std::move(stroke.before));
    }
}

void LogoCanvas::selectAll() {
    if (m_stroke) {
        endStroke();
    }
    dropSelection();
    // Marks the whole image without lifting it; a block floats only once it is moved.
    m_document.selection = Selection{{0, 0, image().width(), image().height()}, std::nullopt};
}

void LogoCanvas::commitSelection() {
    if (m_stroke) {
        endStroke();
    }
    dropSelection();
}

std::optional<Logo> LogoCanvas::copySelection() const {
    const std::optional<Selection>& selection = m_document.selection;
    if (!selection) {
        return std::nullopt;
    }
    // A floating block is returned as it stands; a fixed selection is copied out of the image.
    return selection->floating ? *selection->floating : CopyRect(image(), selection->rect);
}

bool LogoCanvas::deleteSelection() {
    if (!m_document.selection) {
        return false;
    }
    edit(
        [this] {
            // A floating block has already left white behind.
            if (!m_document.selection->floating) {
                FillRect(m_document.image, m_document.selection->rect, kWhiteCode);
            }
            m_document.selection.reset();
        },
        false);
    return true;
}

std::optional<Logo> LogoCanvas::cutSelection() {
    // The copy is taken before the delete, so the cut still returns the block.
    std::optional<Logo> block = copySelection();
    deleteSelection();
    return block;
}

void LogoCanvas::paste(const Logo& block, Point at) {
    if (block.isEmpty()) {
        return;
    }
    at = ClampPoint(at);
    edit([&] {
        // The block is added as a floating selection, so the image stays unchanged until it is
        // dropped.
        m_document.selection = Selection{{at.x, at.y, block.width(), block.height()}, block};
    });
}

void LogoCanvas::invert() {
    edit([this] { Invert(m_document.image); });
}

void LogoCanvas::flipHorizontal() {
    edit([this] { FlipHorizontal(m_document.image); });
}

void LogoCanvas::flipVertical() {
    edit([this] { FlipVertical(m_document.image); });
}

void LogoCanvas::shift(int dx, int dy, bool wrap) {
    edit([&] { Shift(m_document.image, dx, dy, wrap); });
}

void LogoCanvas::clear() {
    edit([this] { m_document.image = Logo(image().width(), image().height()); });
}

void LogoCanvas::resize(int width, int height) {
    // Width is rounded up to a multiple of 4 within 4 to 96: 10 gives 12, 0 gives 4 and 97 gives
    // 96. Height is kept within 1 to 92.
    width = std::clamp((std::clamp(width, 0, kMaxLogoWidth) + 3) / 4 * 4, 4, kMaxLogoWidth);
    height = std::clamp(height, 1, kMaxLogoHeight);
    edit([&] { m_document.image = Resized(image(), width, height); });
}

void LogoCanvas::setCursor(Point p) {
    m_cursor = p;
    clampCursor();
}

void LogoCanvas::moveCursor(int dx, int dy) {
    // Clamping each delta before adding keeps the sum within int range.
    const Point p = ClampPoint({m_cursor.x + std::clamp(dx, -kPointLimit, kPointLimit),
                                m_cursor.y + std::clamp(dy, -kPointLimit, kPointLimit)});
    setCursor(p);
}

void LogoCanvas::setPixelAtCursor(MouseButton button) {
    edit([&] { m_document.image.set(m_cursor, grey(button)); });
}

bool LogoCanvas::undo() {
    if (m_stroke) {
        endStroke();
    }
    if (m_undo.empty()) {
        return false;
    }
    // The current document goes onto the redo stack, and the cursor is clamped because the
    // restored image may be smaller.
    m_redo.push_back(std::move(m_document));
    m_document = std::move(m_undo.back());
    m_undo.pop_back();
    clampCursor();
    return true;
}

bool LogoCanvas::redo() {
    if (m_stroke) {
        endStroke();
    }
    if (m_redo.empty()) {
        return false;
    }
    m_undo.push_back(std::move(m_document));
    m_document = std::move(m_redo.back());
    m_redo.pop_back();
    clampCursor();
    return true;
}

template <typename Change>
void LogoCanvas::edit(Change change, bool dropFirst) {
    if (m_stroke) {
        endStroke();
    }
    // The snapshot is taken before dropSelection(), so undo restores the floating block too; a
    // change that leaves the document equal records nothing.
    Document before = m_document;
    if (dropFirst) {
        dropSelection();
    }
    change();
    if (m_document != before) {
        record(std::move(before));
    }
    clampCursor();
}

void LogoCanvas::record(Document before) {
    m_undo.push_back(std::move(before));
    // Any new edit discards the redo history.
    m_redo.clear();
}

void LogoCanvas::dropSelection() {
    std::optional<Selection>& selection = m_document.selection;
    if (selection && selection->floating) {
        // A floating block is written into the image at its rectangle's corner; a fixed selection
        // is only forgotten.
        Blit(m_document.image, *selection->floating, {selection->rect.x, selection->rect.y});
    }
    selection.reset();
}

void LogoCanvas::liftSelection() {
    Selection& selection = *m_document.selection;
    // Lifts only once: the block is copied and white is left behind, so moving it does not leave a
    // duplicate.
    if (!selection.floating) {
        selection.floating = CopyRect(m_document.image, selection.rect);
        FillRect(m_document.image, selection.rect, kWhiteCode);
    }
}

void LogoCanvas::drawShape(Point to) {
    const Stroke& stroke = *m_stroke;
    // Each preview starts again from the stroke's base image, so earlier previews of the same drag
    // disappear.
    m_document.image = stroke.base;
    if (m_tool == Tool::Line) {
        DrawLine(m_document.image, stroke.start, to, stroke.code);
    } else {
        DrawRectangle(m_document.image, stroke.start, to, stroke.code,
                      m_tool == Tool::FilledRectangle);
    }
}

void LogoCanvas::clampCursor() {
    // max(…, 0) keeps the upper bound at least 0 for an empty image, since std::clamp needs the
    // lower bound to be no greater than the upper.
    m_cursor.x = std::clamp(m_cursor.x, 0, std::max(image().width() - 1, 0));
    m_cursor.y = std::clamp(m_cursor.y, 0, std::max(image().height() - 1, 0));
}

}  // namespace vantrel
