// SPDX-License-Identifier: MIT
// The main window, laid out to the pixel for 96 pixels per inch.
#include "app/Unit1.h"

#include <algorithm>
#include <ctime>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "app/AccessibleNames.h"
#include "app/QtUserInterface.h"
#include "app/WindowControls.h"
#include "app/WindowIcon.h"
#include "app/WindowLayout.h"
#include "base/Error.h"
#include "convert/ReadPicture.h"
#include "document/Recovery.h"
#include "editor/PictureFiles.h"
#include "editor/SectionFiles.h"
#include "editor/Transfer.h"

using vantrel::app::ColorFromBgr;
using vantrel::app::kBackground;
using vantrel::app::kClientHeight;
using vantrel::app::kClientWidth;

// m_ui and m_dialogs both start on the window's own QtUserInterface. m_ownInterface is declared
// before them, so it is built first, and it stays owned here even after setUserInterface or
// setWindowDialogs points them elsewhere.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      m_ownInterface(std::make_unique<vantrel::app::QtUserInterface>(this)),
      m_ui(m_ownInterface.get()),
      m_dialogs(m_ownInterface.get()) {
    setObjectName(QStringLiteral("Form1"));
    // With no maximise hint, the title bar offers only minimise and close, matching the fixed size
    // set next.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, ColorFromBgr(kBackground));
    setPalette(ground);
    setAutoFillBackground(true);
    setFont(vantrel::app::DefaultFont());
    // All six images of vantrel.ico, by our own reader: Qt's would load every image format
    // plugin at start-up to find the one for .ico.
    QFile ico(QStringLiteral(":/icon/vantrel.ico"));
    // A resource that cannot be opened leaves the default icon, and no error is shown.
    if (ico.open(QIODevice::ReadOnly)) {
        setWindowIcon(vantrel::app::IconFromIco(ico.readAll()));
    }
    setAcceptDrops(true);

    buildElements();
    buildControls();

    // Centred in the screen's available area; with no screen the window keeps its default place.
    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }

    // Set before FormCreate runs, so any caption change it makes already reaches the title bar.
    m_state.setCaptionListener([this](const std::string& caption) { showCaption(caption); });
    // RunHandler reports a failure of FormCreate through m_ui, and showState then shows whatever
    // state it left.
    vantrel::RunHandler(*m_ui, [this] { vantrel::FormCreate(m_state); });
    showState();
}

TForm1::~TForm1() {
    // The core must not call back into a window that is being torn down.
    m_state.setCaptionListener(nullptr);
}

namespace {

// "Load BMP", whose refusal of a picture that the import reads says where to take it instead.
void LoadBmpOrPointToImport(vantrel::EditorState& state, vantrel::LogoSlot slot,
                            const std::string& path) {
    // If LoadBmp refuses the file, the import's decoders get a try at the same path. When they
    // fail too, the original error is rethrown. When they succeed, the error goes up again with a
    // note pointing to "Import picture…".
    try {
        vantrel::LoadBmp(state, slot, path);
    } catch (const vantrel::Error& error) {
        const bool importReads = vantrel::Attempt([&] {
                                     (void)vantrel::convert::ReadPictureFile(
                                         vantrel::convert::LoadedPictureDecoders, path);
                                 }).ok();
        if (!importReads) {
            // A bare throw keeps the caught exception object as it was, including any type derived
            // from vantrel::Error.
            throw;
        }
        throw error.withDetails(
            "\"Import picture\u2026\" in the frame's right-click menu reads this picture and "
            "makes it a logo.");
    }
}

}  // namespace

// Both load buttons go through the same openpic dialog; only the slot given to LoadBmp differs.
void TForm1::loadStartupPicture() {
    runWithFile(vantrel::app::FileDialog::openpic, [this](const std::string& path) {
        LoadBmpOrPointToImport(m_state, vantrel::kStartupSlot, path);
    });
}

void TForm1::loadShutdownPicture() {
    runWithFile(vantrel::app::FileDialog::openpic, [this](const std::string& path) {
        LoadBmpOrPointToImport(m_state, vantrel::kShutdownSlot, path);
    });
}

void TForm1::saveStartupPicture() {
    runWithFile(vantrel::app::FileDialog::savepicdlg, [this](const std::string& path) {
        vantrel::SaveBmp(m_state, vantrel::kStartupSlot, path);
    });
}

void TForm1::saveShutdownPicture() {
    runWithFile(vantrel::app::FileDialog::savepicdlg, [this](const std::string& path) {
        vantrel::SaveBmp(m_state, vantrel::kShutdownSlot, path);
    });
}

void TForm1::loadSection() {
    runWithFile(vantrel::app::FileDialog::opensec,
                [this](const std::string& path) { vantrel::LoadSection(m_state, path); });
}

void TForm1::saveSection() {
    runWithFile(vantrel::app::FileDialog::savesec,
                [this](const std::string& path) { vantrel::SaveSection(m_state, path); });
}

// The port is read when the button is clicked; 0 means no COM item is selected.
void TForm1::download() {
    runHandler([this] { vantrel::Download(m_state, *m_ui, selectedPort()); });
}

void TForm1::upload() {
    runHandler([this] { vantrel::Upload(m_state, *m_ui, selectedPort()); });
}

// The event is accepted in every case, so a recovery file that could not be written is reported
// but does not keep the window open. The value from take() is dropped.
void TForm1::closeEvent(QCloseEvent* event) {
    vantrel::RunHandler(*m_ui, [this] {
        (void)vantrel::KeepRecovery(m_state.document, vantrel::RecoveryFolder(), std::time(nullptr))
            .take();
    });
    event->accept();
}

// m_dialogs is read when the dialog runs, not when the window was built, so a replacement set with
// setWindowDialogs, as LoadSectionAtStart does, serves this call. showState is handed to
// m_handlers with the operation.
void TForm1::runWithFile(vantrel::app::FileDialog dialog,
                         const std::function<void(const std::string&)>& operation) {
    m_handlers.runWithFile(
        *m_ui, [&] { return m_dialogs->execute(dialog); }, operation, [this] { showState(); });
}

void TForm1::runHandler(const std::function<void()>& operation) {
    // The widgets are refreshed only when m_handlers.run returns true.
    if (m_handlers.run(*m_ui, operation)) {
        showState();
    }
}

void TForm1::showState() {
    // Index 0 of each enabled array is the start-up slot and index 1 the shut-down slot.
    m_saveStartupButton->setEnabled(m_state.saveBmpEnabled[0]);
    m_saveShutdownButton->setEnabled(m_state.saveBmpEnabled[1]);
    m_loadStartupButton->setEnabled(m_state.loadBmpEnabled[0]);
    m_loadShutdownButton->setEnabled(m_state.loadBmpEnabled[1]);
    m_startupImage->setControl(m_state.image(vantrel::kStartupSlot));
    m_shutdownImage->setControl(m_state.image(vantrel::kShutdownSlot));
    setWindowTitle(QString::fromStdString(m_state.caption()));
    vantrel::app::DescribeMainWindow(*this);
}

void TForm1::showCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    // The events are processed only while a handler runs; otherwise the event loop redraws the
    // title in its own time.
    if (m_handlers.running()) {
        // Redraw the title now, while the operation still runs; clicks and keys wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::uint8_t TForm1::selectedPort() const {
    // Port numbers count from 1: COM1 is item 0.
    const int index = m_portGroup->itemIndex();
    // An itemIndex of -1 (nothing selected) gives 0, and item 2 gives 3 (COM3).
    return static_cast<std::uint8_t>(index < 0 ? 0 : index + 1);
}
