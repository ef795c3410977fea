// SPDX-License-Identifier: MIT
// The logo editor dialog: its menus, tools, zoom and layout around the three views.
#include "app/LogoEditorDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/AccessibleNames.h"
#include "app/WindowControls.h"
#include "logo/LogoSection.h"

#include "app/LogoEditorViews.h"

namespace vantrel::app {

LogoEditorDialog::LogoEditorDialog(const QString& title, const Logo& logo, QWidget* parent)
    : QDialog(parent), m_canvas(logo) {
    setObjectName(QStringLiteral("logoEditorDialog"));
    setWindowTitle(title);
    // Actions come first: buildLayout puts them into the menus and the tool buttons, reads
    // m_toolActions and finds several actions by their object name, so they must all exist before
    // it runs.
    buildActions();
    buildLayout();
    // Paste is enabled only while the clipboard holds an image, so each change of the clipboard
    // runs showState again to update that action.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &LogoEditorDialog::showState);
    // Sets the first check marks, enabled states and status line before the dialog is shown.
    showState();
    // The canvas starts with the focus, so the arrow keys and Space move and paint its cursor
    // straight away.
    m_view->setFocus();
}

LogoEditorDialog::~LogoEditorDialog() = default;

void LogoEditorDialog::setZoom(int zoom) {
    // Clamped into kMinZoom..kMaxZoom, so setZoom(9) gives 8 and zooming out at 2 stays at 2.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    m_view->setZoom(m_zoom);
    // Setting the box emits valueChanged, which is connected to setZoom; the guard skips that
    // round trip when the box already shows the clamped zoom.
    if (m_zoomBox->value() != m_zoom) {
        m_zoomBox->setValue(m_zoom);
    }
    showState();
}

void LogoEditorDialog::done(int result) {
    // A stroke still in progress, as when Enter or Escape closes the dialog mid-drag, is ended
    // first, so the model is not left inside a stroke.
    if (m_canvas.inStroke()) {
        m_canvas.endStroke();
    }
    // Only OK keeps a result, composed with any floating selection drawn in; every other result
    // clears a result kept earlier.
    if (result == QDialog::Accepted) {
        m_edited = m_canvas.composed();
    } else {
        m_edited.reset();
    }
    QDialog::done(result);
}

QAction* LogoEditorDialog::makeAction(const char* name, const QString& text,
                                      QList<QKeySequence> shortcuts,
                                      std::function<void()> command) {
    auto* action = new QAction(text, this);
    // The object name is what buildLayout's lookup and the tests find the action by.
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(shortcuts);
    // Shortcuts work wherever the focus is in the dialog, menus closed or not.
    action->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog itself, so the shortcut works without any menu being open.
    QWidget::addAction(action);
    // The command is moved into the lambda, which the connection keeps for as long as the action
    // lives; showState runs after every command so the views and enabled states follow it.
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        command();
        showState();
    });
    return action;
}

void LogoEditorDialog::buildActions() {
    struct ToolEntry {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        Tool tool;
    };
    // The order must match the Tool enum's values: showState checks m_toolActions[i] when the
    // model's tool, as a number, equals i, and m_toolActions holds exactly these six entries.
    const ToolEntry tools[] = {
        {"pencilTool", "&Pencil", QKeySequence(Qt::Key_P), Tool::Pencil},
        {"lineTool", "&Line", QKeySequence(Qt::Key_L), Tool::Line},
        {"rectangleTool", "&Rectangle", QKeySequence(Qt::Key_R), Tool::Rectangle},
        {"filledRectangleTool", "Filled rectangle", QKeySequence(Qt::SHIFT | Qt::Key_R),
         Tool::FilledRectangle},
        {"fillTool", "&Fill", QKeySequence(Qt::Key_F), Tool::Fill},
        {"selectTool", "&Select", QKeySequence(Qt::Key_S), Tool::Select},
    };
    auto* toolGroup = new QActionGroup(this);
    for (std::size_t i = 0; i < std::size(tools); ++i) {
        const ToolEntry& entry = tools[i];
        QAction* action = makeAction(entry.name, tr(entry.text), {entry.shortcut},
                                     [this, tool = entry.tool] { selectTool(tool); });
        // Checkable and in an exclusive QActionGroup, so one tool is checked at a time; showState
        // still sets the checks from the model's tool.
        action->setCheckable(true);
        toolGroup->addAction(action);
        m_toolActions[i] = action;
    }

    m_undo = makeAction("undoAction", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                        [this] { m_canvas.undo(); });
    // Redo answers both Ctrl+Shift+Z and Ctrl+Y.
    m_redo = makeAction(
        "redoAction", tr("&Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        [this] { m_canvas.redo(); });
    m_cut = makeAction("cutAction", tr("Cu&t"), {QKeySequence(Qt::CTRL | Qt::Key_X)},
                       [this] { cut(); });
    m_copy = makeAction("copyAction", tr("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                        [this] { copy(); });
    m_paste = makeAction("pasteAction", tr("&Paste"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
                         [this] { paste(); });
    m_delete = makeAction("deleteAction", tr("&Delete selection"), {QKeySequence(Qt::Key_Delete)},
                          [this] { deleteSelection(); });
    // Select all also switches to the select tool, so the whole logo can be dragged at once.
    makeAction("selectAllAction", tr("Select &all"), {QKeySequence(Qt::CTRL | Qt::Key_A)}, [this] {
        m_canvas.selectAll();
        selectTool(Tool::Select);
    });

    makeAction("invertAction", tr("&Invert"), {QKeySequence(Qt::CTRL | Qt::Key_I)},
               [this] { m_canvas.invert(); });
    // Plain H and V act as window shortcuts too, since the canvas itself handles only the arrows
    // and Space.
    makeAction("flipHorizontalAction", tr("Flip &horizontally"), {QKeySequence(Qt::Key_H)},
               [this] { m_canvas.flipHorizontal(); });
    makeAction("flipVerticalAction", tr("Flip &vertically"), {QKeySequence(Qt::Key_V)},
               [this] { m_canvas.flipVertical(); });
    // The wrap toggle runs nothing when triggered; the shift actions read its check state each
    // time they run. It starts checked.
    m_wrapShift = makeAction("wrapShiftAction", tr("Shifts &wrap round"), {}, [] {});
    m_wrapShift->setCheckable(true);
    m_wrapShift->setChecked(true);
    struct ShiftEntry {
        const char* name;
        const char* text;
        Qt::Key key;
        int dx, dy;
    };
    const ShiftEntry shifts[] = {
        {"shiftLeftAction", "Shift &left", Qt::Key_Left, -1, 0},
        {"shiftRightAction", "Shift &right", Qt::Key_Right, 1, 0},
        {"shiftUpAction", "Shift &up", Qt::Key_Up, 0, -1},
        {"shiftDownAction", "Shift &down", Qt::Key_Down, 0, 1},
    };
    // Ctrl with an arrow shifts the whole logo by one pixel, while the plain arrows stay with the
    // canvas, which moves its cursor.
    for (const ShiftEntry& entry : shifts) {
        makeAction(entry.name, tr(entry.text), {QKeySequence(Qt::CTRL | entry.key)},
                   [this, dx = entry.dx, dy = entry.dy] {
                       // The wrap state is read at trigger time, so toggling it affects only later
                       // shifts.
                       m_canvas.shift(dx, dy, m_wrapShift->isChecked());
                   });
    }
    makeAction("clearAction", tr("Clea&r to white"),
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)}, [this] { m_canvas.clear(); });
    makeAction("resizeAction", tr("Re&size…"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
               [this] { resizeLogo(); });
    // Ctrl+= zooms in as well as Ctrl++, for keyboards where + needs Shift.
    m_zoomIn =
        makeAction("zoomInAction", tr("Zoom &in"),
                   {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                   [this] { setZoom(m_zoom + 1); });
    // Likewise disabled by showState once the zoom is at kMinZoom.
    m_zoomOut =
        makeAction("zoomOutAction", tr("Zoom &out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                   [this] { setZoom(m_zoom - 1); });
}

void LogoEditorDialog::buildLayout() {
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Finds the actions that have no member by the object name makeAction gave them, searching
    // only the dialog's direct children.
    const auto action = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    QMenu* edit = menuBar->addMenu(tr("&Edit"));
    edit->addActions({m_undo, m_redo});
    edit->addSeparator();
    edit->addActions({m_cut, m_copy, m_paste, m_delete, action("selectAllAction")});
    QMenu* tools = menuBar->addMenu(tr("&Tools"));
    for (QAction* tool : m_toolActions) {
        tools->addAction(tool);
    }
    QMenu* image = menuBar->addMenu(tr("&Image"));
    image->addActions(
        {action("invertAction"), action("flipHorizontalAction"), action("flipVerticalAction")});
    image->addSeparator();
    image->addActions({action("shiftLeftAction"), action("shiftRightAction"),
                       action("shiftUpAction"), action("shiftDownAction"), m_wrapShift});
    image->addSeparator();
    image->addActions({action("clearAction"), action("resizeAction")});
    QMenu* view = menuBar->addMenu(tr("&View"));
    view->addActions({m_zoomIn, m_zoomOut});

    // Tool buttons down the left side; they take no focus, so that the arrow keys and Space
    // stay with the canvas.
    auto* toolColumn = new QVBoxLayout;
    for (QAction* tool : m_toolActions) {
        auto* button = new QToolButton(this);
        // Buttons are named after their action, as "pencilToolButton".
        button->setObjectName(tool->objectName() + QStringLiteral("Button"));
        // The default action gives the button its text, its check state and its trigger, so
        // button, menu entry and shortcut stay one command.
        button->setDefaultAction(tool);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The tooltip drops the mnemonic ampersand and adds the shortcut, as "Pencil (P)".
        button->setToolTip(tool->text().remove(QLatin1Char('&')) + QStringLiteral(" (") +
                           tool->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        toolColumn->addWidget(button);
    }
    toolColumn->addStretch();

    // The view shares m_canvas by reference and calls showState after each input it forwards to
    // the model.
    m_view = new LogoCanvasView(
        m_canvas, [this] { showState(); }, this);
    m_view->setObjectName(QStringLiteral("logoCanvas"));
    m_view->setZoom(m_zoom);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("canvasScroll"));
    scroll->setWidget(m_view);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    // The scroll area takes no focus, so Tab and the keys reach the canvas inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Room for the whole logo at the default zoom.
    scroll->setMinimumSize(kMaxLogoWidth * kDefaultZoom + 8, kMaxLogoHeight * kDefaultZoom + 8);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(tr("As the device shows it:"), this));
    // The preview reads the same model and is repainted by showState.
    m_preview = new LogoPreview(m_canvas, this);
    m_preview->setObjectName(QStringLiteral("logoPreview"));
    side->addWidget(m_preview);
    side->addSpacing(12);
    side->addWidget(new QLabel(tr("Greys (left / right button):"), this));
    auto* swatches = new QHBoxLayout;
    // One swatch per grey code 0..3; a click on one sets the left or right button's grey and then
    // calls showState.
    for (GreyCode code = 0; code < 4; ++code) {
        m_swatches[code] = new GreySwatch(
            m_canvas, code, [this] { showState(); }, this);
        m_swatches[code]->setObjectName(QStringLiteral("greySwatch%1").arg(code));
        swatches->addWidget(m_swatches[code]);
    }
    swatches->addStretch();
    side->addLayout(swatches);
    side->addSpacing(12);
    auto* zoomRow = new QHBoxLayout;
    auto* zoomLabel = new QLabel(tr("&Zoom:"), this);
    m_zoomBox = new QSpinBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setRange(kMinZoom, kMaxZoom);
    m_zoomBox->setSuffix(QStringLiteral("×"));
    m_zoomBox->setValue(m_zoom);
    zoomLabel->setBuddy(m_zoomBox);
    // Spin box edits go through setZoom, the same path as the zoom actions, so clamping and
    // refreshing happen once in one place.
    connect(m_zoomBox, &QSpinBox::valueChanged, this, &LogoEditorDialog::setZoom);
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(m_zoomBox);
    zoomRow->addStretch();
    side->addLayout(zoomRow);
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(toolColumn);
    // The scroll area takes the spare width; the tool column and the side panel keep their own
    // size.
    body->addWidget(scroll, 1);
    body->addLayout(side);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    // Both buttons end in done(), which takes or clears the result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
}

void LogoEditorDialog::showState() {
    const Tool tool = m_canvas.tool();
    for (std::size_t i = 0; i < std::size(m_toolActions); ++i) {
        // Relies on the Tool values being 0..5 in the order of the tools table in buildActions.
        m_toolActions[i]->setChecked(static_cast<std::size_t>(tool) == i);
    }
    m_undo->setEnabled(m_canvas.canUndo());
    m_redo->setEnabled(m_canvas.canRedo());
    const bool selected = m_canvas.selection().has_value();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_delete->setEnabled(selected);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // mimeData may be null, so that case is checked before asking for an image.
    m_paste->setEnabled(clipboard != nullptr && clipboard->hasImage());
    m_zoomIn->setEnabled(m_zoom < kMaxZoom);
    m_zoomOut->setEnabled(m_zoom > kMinZoom);

    const Logo& logo = m_canvas.image();
    const Point cursor = m_canvas.cursor();
    DescribeLogoCanvas(*m_view, logo, cursor);
    // As "96 × 92 pixels, cursor at 3, 5", with the selection's size and corner added when there
    // is one.
    QString status = tr("%1 × %2 pixels, cursor at %3, %4")
                         .arg(logo.width())
                         .arg(logo.height())
                         .arg(cursor.x)
                         .arg(cursor.y);
    if (const std::optional<Selection>& selection = m_canvas.selection()) {
        status += tr(", selection %1 × %2 at %3, %4")
                      .arg(selection->rect.width)
                      .arg(selection->rect.height)
                      .arg(selection->rect.x)
                      .arg(selection->rect.y);
    }
    m_status->setText(status);

    // The view's fixed size follows the logo at the zoom, so a resize or a paste that changes the
    // size is shown.
    m_view->updateSize();
    m_preview->update();
    for (GreySwatch* swatch : m_swatches) {
        swatch->update();
    }
}

void LogoEditorDialog::selectTool(Tool tool) {
    m_canvas.setTool(tool);
}

void LogoEditorDialog::copy() {
    // Nothing happens without a selection; the copied block goes to the clipboard as an image in
    // the palette greys.
    if (const std::optional<Logo> block = m_canvas.copySelection()) {
        QGuiApplication::clipboard()->setImage(LogoToImage(*block));
    }
}

void LogoEditorDialog::cut() {
    // Like copy, but the model also removes the selected block.
    if (const std::optional<Logo> block = m_canvas.cutSelection()) {
        QGuiApplication::clipboard()->setImage(LogoToImage(*block));
    }
}

void LogoEditorDialog::paste() {
    // The clipboard image is cut to the largest logo size and each pixel mapped to its nearest
    // grey; no image gives an empty block, which leaves the canvas unchanged.
    const Logo block = LogoFromImage(QGuiApplication::clipboard()->image());
    if (block.isEmpty()) {
        return;
    }
    // The block lands at the top-left corner.
    m_canvas.paste(block, {0, 0});
    // The pasted block floats; the select tool lets it be dragged into place at once.
    m_canvas.setTool(Tool::Select);
}

void LogoEditorDialog::deleteSelection() {
    m_canvas.deleteSelection();
}

void LogoEditorDialog::resizeLogo() {
    // A modal dialog on the stack; its boxes and buttons are its children and go with it when the
    // method returns.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("resizeDialog"));
    dialog.setWindowTitle(tr("Logo size"));
    auto* widthBox = new QSpinBox(&dialog);
    widthBox->setObjectName(QStringLiteral("widthBox"));
    widthBox->setRange(4, kMaxLogoWidth);
    // Width steps by 4 from a minimum of 4, to match the label's multiples of 4; height goes by 1
    // from 1.
    widthBox->setSingleStep(4);
    widthBox->setValue(m_canvas.image().width());
    auto* heightBox = new QSpinBox(&dialog);
    heightBox->setObjectName(QStringLiteral("heightBox"));
    heightBox->setRange(1, kMaxLogoHeight);
    heightBox->setValue(m_canvas.image().height());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(tr("&Width (a multiple of 4):"), widthBox);
    form->addRow(tr("&Height:"), heightBox);
    form->addRow(new QLabel(tr("The logo keeps its top-left corner; new area is white."), &dialog));
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted) {
        // Read only on OK, while the dialog and its boxes are still in scope.
        m_canvas.resize(widthBox->value(), heightBox->value());
    }
}

}  // namespace vantrel::app
