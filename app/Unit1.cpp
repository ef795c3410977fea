// The main window, laid out to the pixel for 96 pixels per inch.
#include "app/Unit1.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "app/AccessibleNames.h"
#include "app/ImportPictureDialog.h"
#include "app/QtUserInterface.h"
#include "app/WindowControls.h"
#include "app/WindowIcon.h"
#include "device/ports/PortMap.h"
#include "editor/PictureFiles.h"
#include "editor/SectionFiles.h"
#include "editor/Transfer.h"
#include "logo/Error.h"

namespace {

using vantrel::app::ColorFromBgr;
using vantrel::app::Shape;

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 240;
constexpr std::uint32_t kBackground = 0x00C08000;
constexpr std::uint32_t kShutdownGround = 0x009D6A00;
constexpr std::uint32_t kStrip = 0x00FFC142;
constexpr std::uint32_t kWhiteBgr = 0x00FFFFFF;
// The frames of the two logo areas, one pixel around each 96 × 92 area.
constexpr QRect kStartupFrame{7, 7, 98, 94};
constexpr QRect kShutdownFrame{7, 119, 98, 94};

// The one local file a drag carries, if it carries exactly one.
std::optional<QString> DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return data->urls().front().toLocalFile();
}

// The families of `wanted` that are installed, in their order; all of them when none is. Qt
// meets a family that is not installed by asking fontconfig to sort every installed font into a
// fallback list, once for each font, before the first paint; the next family of the list is
// what it then takes anyway.
QStringList InstalledFamilies(const QStringList& wanted) {
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            found.append(family);
        }
    }
    return found.isEmpty() ? wanted : found;
}

// The design's fonts are Windows fonts; each list ends in a metric-compatible or close font
// that Linux systems carry. The window's captions are Latin text that every one of them holds
// and that needs no OpenType shaping: no font is merged in for missing characters (which would
// cost such a sort too) and harfbuzz is left out of the first paint (0.6 MB less in memory).
QFont DefaultFont() {
    QFont font;
    font.setFamilies(
        InstalledFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Sans")}));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setPixelSize(11);
    return font;
}

QFont LabelFont(int pixelSize) {
    QFont font;
    font.setFamilies(
        InstalledFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      m_ownInterface(std::make_unique<vantrel::app::QtUserInterface>(this)),
      m_ui(m_ownInterface.get()),
      m_dialogs(m_ownInterface.get()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, ColorFromBgr(kBackground));
    setPalette(ground);
    setAutoFillBackground(true);
    setFont(DefaultFont());
    // All six images of vantrel.ico, by our own reader: Qt's would load every image format
    // plugin at start-up to find the one for .ico.
    QFile ico(QStringLiteral(":/icon/vantrel.ico"));
    if (ico.open(QIODevice::ReadOnly)) {
        setWindowIcon(vantrel::app::IconFromIco(ico.readAll()));
    }
    setAcceptDrops(true);

    buildElements();
    buildControls();

    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }

    m_state.setCaptionListener([this](const std::string& caption) { showCaption(caption); });
    vantrel::RunHandler(*m_ui, [this] { vantrel::FormCreate(m_state); });
    showState();
}

TForm1::~TForm1() {
    // The core must not call back into a window that is being torn down.
    m_state.setCaptionListener(nullptr);
}

void TForm1::buildElements() {
    // Created in drawing order: Qt stacks a later sibling above an earlier one.
    auto shape = [this](const char* name, Shape::Kind kind, QRect geometry, std::uint32_t fill) {
        auto* element = new Shape(kind, ColorFromBgr(fill), this);
        element->setObjectName(QString::fromLatin1(name));
        element->setGeometry(geometry);
        return element;
    };
    auto label = [this](const char* name, const QString& text, QRect geometry, int pixelSize) {
        auto* element = new QLabel(text, this);
        element->setObjectName(QString::fromLatin1(name));
        element->setTextFormat(Qt::PlainText);
        element->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        element->setFont(LabelFont(pixelSize));
        QPalette ink = element->palette();
        ink.setColor(QPalette::WindowText, Qt::black);
        element->setPalette(ink);
        element->setGeometry(geometry);
        return element;
    };
    auto image = [this](const char* name, const vantrel::PictureControl& design) {
        auto* element = new vantrel::app::ImageControl(this);
        element->setObjectName(QString::fromLatin1(name));
        element->setControl(design);
        return element;
    };

    shape("Shape3", Shape::Kind::Rectangle, {0, 110, 193, 112}, kShutdownGround);
    shape("Shape7", Shape::Kind::RoundRect, {0, 110, 193, 20}, kStrip);
    label("Label3", QStringLiteral("Shut down"), {107, 111, 83, 19}, 16);
    shape("Shape2", Shape::Kind::RoundRect, {0, 0, 193, 20}, kStrip);
    label("Label2", QStringLiteral("Start-up"), {107, 1, 61, 19}, 16);
    shape("Shape6", Shape::Kind::Rectangle, {7, 119, 98, 94}, kWhiteBgr);
    shape("Shape5", Shape::Kind::Rectangle, {7, 7, 98, 94}, kWhiteBgr);
    shape("Shape4", Shape::Kind::Rectangle, {0, 221, 193, 19}, kStrip);
    m_startupImage = image("Image1", m_state.image(vantrel::kStartupSlot));
    m_shutdownImage = image("Image2", m_state.image(vantrel::kShutdownSlot));
    label("Label1", QString::fromUtf8("Vantrel \u2013 logo editor"), {5, 223, 182, 15}, 12);
    // Only the left edge of its outline, at x = 192, lies inside the client area.
    shape("Shape1", Shape::Kind::Rectangle, {192, -1, 90, 242}, kWhiteBgr);
    auto* bevel = new vantrel::app::Bevel(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(199, 182, 78, 9);
}

void TForm1::buildControls() {
    auto button = [this](const char* name, const char* caption, QRect geometry) {
        // Captions carry no '&', so no control gets a keyboard accelerator.
        auto* control = new vantrel::app::FocusButton(QString::fromLatin1(caption), this);
        control->setObjectName(QString::fromLatin1(name));
        control->setAutoDefault(false);
        control->setDefault(false);
        control->setGeometry(geometry);
        return control;
    };

    m_downloadButton = button("Button11", "Download", {201, 127, 72, 25});
    m_loadStartupButton = button("Button7", "Load BMP", {116, 58, 67, 20});
    m_loadShutdownButton = button("Button8", "Load BMP", {116, 170, 67, 20});
    m_saveStartupButton = button("Button1", "Save BMP", {116, 78, 67, 20});
    m_saveShutdownButton = button("Button2", "Save BMP", {116, 190, 67, 20});
    m_portGroup = new vantrel::app::RadioGroup(
        {201, 2, 73, 121},
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
         QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")},
        this);
    m_portGroup->setObjectName(QStringLiteral("RadioGroup1"));
    m_portGroup->setItemIndex(3);
    m_uploadButton = button("Button12", "Upload", {201, 153, 72, 25});
    m_saveSectionButton = button("Button13", "Save section", {201, 212, 72, 25});
    m_loadSectionButton = button("Button14", "Load section", {201, 186, 72, 25});

    QList<QWidget*> tabOrder{m_downloadButton, m_loadStartupButton, m_loadShutdownButton,
                             m_saveStartupButton, m_saveShutdownButton};
    for (QRadioButton* item : m_portGroup->buttons()) {
        tabOrder.append(item);
    }
    tabOrder << m_uploadButton << m_saveSectionButton << m_loadSectionButton;
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    m_downloadButton->setFocus();

    connect(m_loadStartupButton, &QPushButton::clicked, this, &TForm1::loadStartupPicture);
    connect(m_loadShutdownButton, &QPushButton::clicked, this, &TForm1::loadShutdownPicture);
    connect(m_saveStartupButton, &QPushButton::clicked, this, &TForm1::saveStartupPicture);
    connect(m_saveShutdownButton, &QPushButton::clicked, this, &TForm1::saveShutdownPicture);
    connect(m_loadSectionButton, &QPushButton::clicked, this, &TForm1::loadSection);
    connect(m_saveSectionButton, &QPushButton::clicked, this, &TForm1::saveSection);
    connect(m_downloadButton, &QPushButton::clicked, this, &TForm1::download);
    connect(m_uploadButton, &QPushButton::clicked, this, &TForm1::upload);
}

void TForm1::loadStartupPicture() {
    runWithFile(vantrel::app::FileDialog::openpic, [this](const std::string& path) {
        vantrel::LoadBmp(m_state, vantrel::kStartupSlot, path);
    });
}

void TForm1::loadShutdownPicture() {
    runWithFile(vantrel::app::FileDialog::openpic, [this](const std::string& path) {
        vantrel::LoadBmp(m_state, vantrel::kShutdownSlot, path);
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

void TForm1::download() {
    runHandler([this] { vantrel::Download(m_state, *m_ui, selectedPort()); });
}

void TForm1::upload() {
    runHandler([this] { vantrel::Upload(m_state, *m_ui, selectedPort()); });
}

std::optional<vantrel::LogoSlot> TForm1::FrameAt(const QPoint& point) {
    if (kStartupFrame.contains(point)) {
        return vantrel::kStartupSlot;
    }
    if (kShutdownFrame.contains(point)) {
        return vantrel::kShutdownSlot;
    }
    return std::nullopt;
}

std::unique_ptr<QMenu> TForm1::frameMenu(vantrel::LogoSlot slot) {
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&](const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("importPictureAction", tr("Import picture\u2026"), [this, slot] { importPicture(slot); });
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add("pastePictureAction", tr("Paste picture"), [this, slot] {
        pastePicture(slot);
    })->setEnabled(clipboard != nullptr && clipboard->hasImage());
    add("copyLogoAction", tr("Copy logo"), [this, slot] {
        copyLogo(slot);
    })->setEnabled(m_state.image(slot).width > 0 && m_state.image(slot).height > 0);
    menu->addSeparator();
    add("editLogoAction", tr("Edit logo\u2026"), [this, slot] { editLogo(slot); });
    return menu;
}

void TForm1::editLogo(vantrel::LogoSlot slot) {
    if (m_handlerRunning) {
        return;
    }
    const vantrel::PictureControl& control = m_state.image(slot);
    // An empty slot opens as a blank logo; otherwise the logo as the slot shows it.
    vantrel::Picture shown;
    if (control.width > 0 && control.height > 0) {
        shown = vantrel::Picture::bitmap(control.width, control.height);
        for (int y = 0; y < control.height; ++y) {
            for (int x = 0; x < control.width; ++x) {
                shown.setPixel(x, y, control.picture.pixel(x, y));
            }
        }
    }
    std::optional<vantrel::Picture> edited;
    runHandler([&] { edited = m_dialogs->editLogo(slot, shown); });
    putPicture(slot, edited);
}

void TForm1::importPicture(vantrel::LogoSlot slot, const vantrel::app::ImportSource& source) {
    if (m_handlerRunning) {
        return;
    }
    std::optional<vantrel::Picture> logo;
    runHandler([&] { logo = m_dialogs->importPicture(slot, source); });
    putPicture(slot, logo);
}

void TForm1::pastePicture(vantrel::LogoSlot slot) {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        return;
    }
    vantrel::app::ImportSource source;
    source.picture = vantrel::app::RgbaFromImage(image);
    vantrel::Picture picture = vantrel::app::FromImage(image);
    if (vantrel::IsFourGreyLogo(picture)) {
        if (!m_handlerRunning) {
            putPicture(slot, std::move(picture));
        }
        return;
    }
    importPicture(slot, source);
}

void TForm1::copyLogo(vantrel::LogoSlot slot) {
    const vantrel::PictureControl& control = m_state.image(slot);
    const QImage image = vantrel::app::ToImage(control.picture);
    if (image.isNull() || control.width <= 0 || control.height <= 0) {
        return;
    }
    QGuiApplication::clipboard()->setImage(image.copy(0, 0, control.width, control.height));
}

void TForm1::putPicture(vantrel::LogoSlot slot, const std::optional<vantrel::Picture>& picture) {
    if (picture) {
        runHandler([&] { vantrel::PutPicture(m_state, slot, *picture); });
    }
}

void TForm1::setPortPlaces(const gbp::ports::SystemRoots& roots,
                           const std::filesystem::path& portFile) {
    m_systemRoots = roots;
    m_portFile = portFile;
}

std::unique_ptr<QMenu> TForm1::portMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const int com = selectedPort();
    const std::filesystem::path portFile =
        m_portFile.empty() ? gbp::ports::DefaultPortFilePath() : m_portFile;
    const gbp::ports::Mapping mapping = gbp::ports::MapPort(com, portFile);
    const QString comName = QString::fromStdString(gbp::ports::PortName(com));
    QAction* title =
        menu->addAction(tr("%1 is %2").arg(comName, QString::fromStdString(mapping.device)));
    title->setEnabled(false);
    if (mapping.source == gbp::ports::Source::Environment) {
        menu->addAction(tr("(set by %1, which a choice here does not change)")
                            .arg(QString::fromStdString(mapping.origin)))
            ->setEnabled(false);
    }
    menu->addSeparator();

    // The mapped device may be a stable by-id name or a plain one: compare what they lead to.
    std::error_code ignored;
    const std::filesystem::path current = std::filesystem::weakly_canonical(
        m_systemRoots.dev / std::filesystem::path(mapping.device).relative_path(), ignored);
    const std::vector<gbp::ports::SerialPort> ports = gbp::ports::ListSerialPorts(m_systemRoots);
    for (const gbp::ports::SerialPort& port : ports) {
        QString text = QString::fromStdString(port.device);
        if (port.usb && !port.usb->product.empty()) {
            text += QStringLiteral(" \u2013 ") + QString::fromStdString(port.usb->product);
        } else if (!port.driver.empty()) {
            text += QStringLiteral(" (%1)").arg(QString::fromStdString(port.driver));
        }
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("portAction"));
        action->setData(QString::fromStdString(port.device));
        action->setCheckable(true);
        const std::filesystem::path here = std::filesystem::weakly_canonical(
            m_systemRoots.dev / std::filesystem::path(port.device).relative_path(), ignored);
        action->setChecked(mapping.device == port.device || mapping.device == port.byId ||
                           (!current.empty() && here == current));
        const std::string device = port.device;
        connect(action, &QAction::triggered, this, [this, com, device, portFile] {
            runHandler([&] {
                try {
                    gbp::ports::SetPort(com, device, portFile, m_systemRoots.dev);
                } catch (const gbp::ports::PortsError& error) {
                    throw vantrel::Error(error.what());
                }
            });
        });
    }
    if (ports.empty()) {
        menu->addAction(tr("No serial ports found"))->setEnabled(false);
    }
    return menu;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (m_portGroup->geometry().contains(event->pos()) && !m_handlerRunning) {
        portMenu()->exec(event->globalPos());
        return;
    }
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->pos());
    if (!slot || m_handlerRunning) {
        QWidget::contextMenuEvent(event);
        return;
    }
    frameMenu(*slot)->exec(event->globalPos());
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !slot) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    editLogo(*slot);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData()) && !m_handlerRunning) {
        event->acceptProposedAction();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (FrameAt(event->position().toPoint()) && DroppedFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<vantrel::LogoSlot> slot = FrameAt(event->position().toPoint());
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!slot || !file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    vantrel::app::ImportSource source;
    source.path = QFile::encodeName(*file).toStdString();
    importPicture(*slot, source);
}

void TForm1::runWithFile(vantrel::app::FileDialog dialog,
                         const std::function<void(const std::string&)>& operation) {
    // Only one operation at a time: a dialog lets Qt handle clicks while it is open.
    if (m_handlerRunning) {
        return;
    }
    std::optional<std::string> path;
    runHandler([&] { path = m_dialogs->execute(dialog); });
    if (path) {
        runHandler([&] { operation(*path); });
    }
}

void TForm1::runHandler(const std::function<void()>& operation) {
    // Showing a status text lets Qt handle pending events; a click that slips in then must not
    // start a second operation on the state the first one is still changing.
    if (m_handlerRunning) {
        return;
    }
    m_handlerRunning = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_handlerRunning};
    vantrel::RunHandler(*m_ui, operation);
    showState();
}

void TForm1::showState() {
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
    if (m_handlerRunning) {
        // Redraw the title now, while the operation still runs; clicks and keys wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::uint8_t TForm1::selectedPort() const {
    // Port numbers count from 1: COM1 is item 0.
    const int index = m_portGroup->itemIndex();
    return static_cast<std::uint8_t>(index < 0 ? 0 : index + 1);
}
