// SPDX-License-Identifier: MIT
// The logo frames beyond their buttons: the right-click menu, a double-click that opens the logo
// editor, a picture file dropped onto a frame, and the clipboard both ways.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <QFile>

#include "app/ImportPictureDialog.h"
#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "app/WindowLayout.h"
#include "editor/PictureFiles.h"

using vantrel::app::kShutdownFrame;
using vantrel::app::kStartupFrame;

namespace {

// The one local file a drag carries, if it carries exactly one.
std::optional<QString> DroppedFile(const QMimeData* data) {
    // Rejects a null payload, a drag with no URLs or with several, and a single URL that is not a
    // local file, such as a web link.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return data->urls().front().toLocalFile();
}

}  // namespace

// Both frames are tested in window coordinates. The start-up frame is tested first, so a point
// inside both would count as start-up.
std::optional<vantrel::LogoSlot> TForm1::FrameAt(const QPoint& point) {
    if (kStartupFrame.contains(point)) {
        return vantrel::kStartupSlot;
    }
    if (kShutdownFrame.contains(point)) {
        return vantrel::kShutdownSlot;
    }
    return std::nullopt;
}

// A fresh menu is built for each right-click. The unique_ptr deletes it once the caller's exec
// returns. The object names let the actions be found by name.
std::unique_ptr<QMenu> TForm1::frameMenu(vantrel::LogoSlot slot) {
    auto menu = std::make_unique<QMenu>(this);
    // Returns the action so that a caller can chain setEnabled onto it.
    auto add = [&](const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("importPictureAction", tr("Import picture\u2026"), [this, slot] { importPicture(slot); });
    // The clipboard is read once, when the menu is built, so Paste is enabled only if it held an
    // image at that moment.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add("pastePictureAction", tr("Paste picture"), [this, slot] {
        pastePicture(slot);
    })->setEnabled(clipboard != nullptr && clipboard->hasImage());
    // Copy is enabled only when the slot's control has a positive width and height.
    add("copyLogoAction", tr("Copy logo"), [this, slot] {
        copyLogo(slot);
    })->setEnabled(m_state.image(slot).width > 0 && m_state.image(slot).height > 0);
    menu->addSeparator();
    add("editLogoAction", tr("Edit logo\u2026"), [this, slot] { editLogo(slot); });
    return menu;
}

// Does nothing while another handler is running, so a double-click during a device transfer or
// another dialog is ignored.
void TForm1::editLogo(vantrel::LogoSlot slot) {
    if (m_handlers.running()) {
        return;
    }
    const vantrel::PictureControl& control = m_state.image(slot);
    // An empty slot opens as a blank logo; otherwise the logo the slot shows.
    const std::optional<vantrel::Logo>& shown = m_state.document.shown(slot);
    // For example, a slot with a stored logo but a control of width 0 still opens as a blank
    // Logo().
    const vantrel::Logo logo =
        shown && control.width > 0 && control.height > 0 ? *shown : vantrel::Logo();
    std::optional<vantrel::Logo> edited;
    // The editor runs in one guarded step. Its result is stored in a second guarded step, only
    // when the editor returned a logo; a cancelled editor stores nothing.
    runHandler([&] { edited = m_dialogs->editLogo(slot, logo); });
    if (edited) {
        runHandler([&] { vantrel::PutLogo(m_state, slot, *edited); });
    }
}

void TForm1::importPicture(vantrel::LogoSlot slot, const vantrel::app::ImportSource& source) {
    if (m_handlers.running()) {
        return;
    }
    std::optional<vantrel::Logo> logo;
    runHandler([&] { logo = m_dialogs->importPicture(slot, source); });
    if (logo) {
        runHandler([&] { vantrel::PutLogo(m_state, slot, *logo); });
    }
}

// A null clipboard image does nothing. A picture that is already a four-grey logo goes straight
// into the slot without the dialog. Any other picture is copied as RGBA and handed to
// importPicture after runHandler has returned, outside this guard.
void TForm1::pastePicture(vantrel::LogoSlot slot) {
    // The clipboard's picture can be of any size: its conversion runs inside the guard too.
    std::optional<vantrel::app::ImportSource> source;
    runHandler([&] {
        const QImage image = QGuiApplication::clipboard()->image();
        if (image.isNull()) {
            return;
        }
        const vantrel::Picture picture = vantrel::app::FromImage(image);
        if (vantrel::IsFourGreyLogo(picture)) {
            vantrel::PutPicture(m_state, slot, picture);
            return;
        }
        source.emplace();
        source->picture = vantrel::app::RgbaFromImage(image);
    });
    if (source) {
        importPicture(slot, *source);
    }
}

// Copies only the top-left width × height of the picture, which can be larger than the logo. For
// example, a 100 × 100 picture with a 96 × 92 control copies 96 × 92.
void TForm1::copyLogo(vantrel::LogoSlot slot) {
    runHandler([&] {
        const vantrel::PictureControl& control = m_state.image(slot);
        const QImage image = vantrel::app::ToImage(control.picture);
        if (image.isNull() || control.width <= 0 || control.height <= 0) {
            return;
        }
        QGuiApplication::clipboard()->setImage(image.copy(0, 0, control.width, control.height));
    });
}

// An empty optional stores nothing.
void TForm1::putPicture(vantrel::LogoSlot slot, const std::optional<vantrel::Picture>& picture) {
    if (picture) {
        runHandler([&] { vantrel::PutPicture(m_state, slot, *picture); });
    }
}

// The port menu is offered only while no handler runs. During a handler, the event falls through
// to the frame test, which then also refuses it and passes it to the base class.
void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (m_portGroup->geometry().contains(event->pos()) && !m_handlers.running()) {
        portMenu()->exec(event->globalPos());
        return;
    }
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->pos());
    if (!slot || m_handlers.running()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The menu returned by frameMenu is a temporary and is destroyed when exec returns.
    frameMenu(*slot)->exec(event->globalPos());
}

// Only a left-button double-click inside a frame opens the editor; every other double-click goes
// to the base class.
void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !slot) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    editLogo(*slot);
}

// Entry accepts any single local file anywhere on the window while no handler runs. Whether the
// cursor is over a frame is decided per move, in dragMoveEvent.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData()) && !m_handlers.running()) {
        event->acceptProposedAction();
    }
}

// Ignoring moves outside both frames shows a no-drop cursor there, even though entry was accepted.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (FrameAt(event->position().toPoint()) && DroppedFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Slot and file are checked again because a drop can land outside the frames.
void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->position().toPoint());
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!slot || !file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    vantrel::app::ImportSource source;
    // encodeName turns the name into local file-name bytes; the dialog turns them back with
    // QFile::decodeName.
    source.path = QFile::encodeName(*file).toStdString();
    importPicture(*slot, source);
}
