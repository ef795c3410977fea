// SPDX-License-Identifier: MIT
// The logo editor: a dialog that touches up one slot's logo pixel by pixel, drawing the
// editor model (paint/LogoCanvas) and turning mouse, keys and menus into its commands.
#pragma once

#include <QDialog>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "app/LogoImages.h"
#include "logo/Logo.h"
#include "paint/LogoCanvas.h"

class QAction;
class QLabel;
class QSpinBox;

namespace vantrel::app {

class LogoCanvasView;
class LogoPreview;
class GreySwatch;

// Object names, for tests and for styling: the canvas "logoCanvas" (in "canvasScroll"), the
// 1× preview "logoPreview", the swatches "greySwatch0".."greySwatch3" (grey codes 0..3), the
// zoom "zoomBox", the status line "statusLabel", the buttons "okButton" and "cancelButton".
// Actions: the tools "pencilTool", "lineTool", "rectangleTool", "filledRectangleTool",
// "fillTool", "selectTool"; "undoAction", "redoAction", "cutAction", "copyAction",
// "pasteAction", "deleteAction", "selectAllAction", "invertAction", "flipHorizontalAction",
// "flipVerticalAction", "shiftLeftAction", "shiftRightAction", "shiftUpAction",
// "shiftDownAction", "wrapShiftAction" (checkable), "clearAction", "resizeAction" (opens
// the modal "resizeDialog" with "widthBox" and "heightBox"), "zoomInAction", "zoomOutAction".
class LogoEditorDialog : public QDialog {
public:
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 8;
    static constexpr int kGridZoom = 4;  // the pixel grid shows from this zoom up
    static constexpr int kDefaultZoom = 6;

    // `title` is the window title ("Start-up logo", "Shut-down logo"); `logo` the slot's logo,
    // empty for an empty slot, which opens as a white 96 × 92 logo.
    LogoEditorDialog(const QString& title, const Logo& logo, QWidget* parent = nullptr);
    ~LogoEditorDialog() override;

    // The edited logo as a bitmap in the four GreyPalette colours, a floating selection drawn
    // in, once the dialog was closed with OK; nothing after Cancel, Escape or closing it, or
    // while it is open.
    const std::optional<Logo>& editedLogo() const { return m_edited; }

    // The model, for reading; the dialog changes it only through its own input.
    const LogoCanvas& canvas() const { return m_canvas; }
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);

    void done(int result) override;

private:
    void buildActions();
    void buildLayout();
    // An action of the dialog that runs `command` and then shows the new state.
    QAction* makeAction(const char* name, const QString& text, QList<QKeySequence> shortcuts,
                        std::function<void()> command);
    // After every command: redraws the views and decides which actions are enabled.
    void showState();
    void selectTool(Tool tool);

    void copy();
    void cut();
    void paste();
    void deleteSelection();
    void resizeLogo();

    LogoCanvas m_canvas;
    std::optional<Logo> m_edited;
    int m_zoom = kDefaultZoom;

    LogoCanvasView* m_view = nullptr;
    LogoPreview* m_preview = nullptr;
    GreySwatch* m_swatches[4] = {};
    QSpinBox* m_zoomBox = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_toolActions[6] = {};
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_wrapShift = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
};

}  // namespace vantrel::app
