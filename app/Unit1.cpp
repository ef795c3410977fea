// The main window, laid out to the pixel for 96 pixels per inch.
#include "app/Unit1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "app/QtUserInterface.h"
#include "app/WindowControls.h"
#include "device/Transfer.h"
#include "files/PictureFiles.h"
#include "files/SectionFiles.h"

TForm1* Form1 = nullptr;

namespace {

using vantrel::app::ColorFromBgr;
using vantrel::app::Shape;

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 240;
constexpr std::uint32_t kBackground = 0x00C08000;
constexpr std::uint32_t kShutdownGround = 0x009D6A00;
constexpr std::uint32_t kStrip = 0x00FFC142;
constexpr std::uint32_t kWhiteBgr = 0x00FFFFFF;

// The design's fonts are Windows fonts; each list ends in a metric-compatible or close font
// that Linux systems carry.
QFont DefaultFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFont LabelFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      m_ownInterface(std::make_unique<vantrel::app::QtUserInterface>(this)),
      m_ui(m_ownInterface.get()) {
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
    // The PNGs hold the 256-colour images of vantrel.ico; Qt reads PNG without loading a
    // plugin, which the ICO reader would need at every start.
    QIcon icon;
    for (const char* size : {"16", "32", "48"}) {
        icon.addFile(QStringLiteral(":/icon/vantrel-%1.png").arg(QLatin1String(size)));
    }
    setWindowIcon(icon);

    buildElements();
    buildControls();

    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }

    m_state.setCaptionListener([this](const std::string& caption) { showCaption(caption); });
    FormCreate(this);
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

    Shape3 = shape("Shape3", Shape::Kind::Rectangle, {0, 110, 193, 112}, kShutdownGround);
    Shape7 = shape("Shape7", Shape::Kind::RoundRect, {0, 110, 193, 20}, kStrip);
    Label3 = label("Label3", QStringLiteral("Shut down"), {107, 111, 83, 19}, 16);
    Shape2 = shape("Shape2", Shape::Kind::RoundRect, {0, 0, 193, 20}, kStrip);
    Label2 = label("Label2", QStringLiteral("Start-up"), {107, 1, 61, 19}, 16);
    Shape6 = shape("Shape6", Shape::Kind::Rectangle, {7, 119, 98, 94}, kWhiteBgr);
    Shape5 = shape("Shape5", Shape::Kind::Rectangle, {7, 7, 98, 94}, kWhiteBgr);
    Shape4 = shape("Shape4", Shape::Kind::Rectangle, {0, 221, 193, 19}, kStrip);
    Image1 = image("Image1", m_state.image(vantrel::kStartupSlot));
    Image2 = image("Image2", m_state.image(vantrel::kShutdownSlot));
    Label1 =
        label("Label1", QString::fromUtf8("Vantrel \u2013 logo editor"), {5, 223, 182, 15}, 12);
    // Only the left edge of its outline, at x = 192, lies inside the client area.
    Shape1 = shape("Shape1", Shape::Kind::Rectangle, {192, -1, 90, 242}, kWhiteBgr);
    Bevel1 = new vantrel::app::Bevel(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(199, 182, 78, 9);
}

void TForm1::buildControls() {
    auto button = [this](const char* name, const char* caption, QRect geometry) {
        // Captions carry no '&', so no control gets a keyboard accelerator.
        auto* control = new QPushButton(QString::fromLatin1(caption), this);
        control->setObjectName(QString::fromLatin1(name));
        control->setAutoDefault(false);
        control->setDefault(false);
        control->setGeometry(geometry);
        return control;
    };

    Button11 = button("Button11", "Download", {201, 127, 72, 25});
    Button7 = button("Button7", "Load BMP", {116, 58, 67, 20});
    Button8 = button("Button8", "Load BMP", {116, 170, 67, 20});
    Button1 = button("Button1", "Save BMP", {116, 78, 67, 20});
    Button2 = button("Button2", "Save BMP", {116, 190, 67, 20});
    RadioGroup1 = new vantrel::app::RadioGroup(
        {201, 2, 73, 121},
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
         QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")},
        this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(3);
    Button12 = button("Button12", "Upload", {201, 153, 72, 25});
    Button13 = button("Button13", "Save section", {201, 212, 72, 25});
    Button14 = button("Button14", "Load section", {201, 186, 72, 25});

    QList<QWidget*> tabOrder{Button11, Button7, Button8, Button1, Button2};
    for (QRadioButton* item : RadioGroup1->buttons()) {
        tabOrder.append(item);
    }
    tabOrder << Button12 << Button13 << Button14;
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    Button11->setFocus();

    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(Button7); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(Button8); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(Button14); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(Button13); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(Button11); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(Button12); });
}

void TForm1::FormCreate(QObject*) {
    vantrel::RunHandler(*m_ui, [this] { vantrel::FormCreate(m_state); });
    showState();
}

void TForm1::Button7Click(QObject*) {
    runHandler([this] { vantrel::LoadBmp(m_state, *m_ui, vantrel::kStartupSlot); });
}

void TForm1::Button8Click(QObject*) {
    runHandler([this] { vantrel::LoadBmp(m_state, *m_ui, vantrel::kShutdownSlot); });
}

void TForm1::Button1Click(QObject*) {
    runHandler([this] { vantrel::SaveBmp(m_state, *m_ui, vantrel::kStartupSlot); });
}

void TForm1::Button2Click(QObject*) {
    runHandler([this] { vantrel::SaveBmp(m_state, *m_ui, vantrel::kShutdownSlot); });
}

void TForm1::Button14Click(QObject*) {
    runHandler([this] { vantrel::LoadSection(m_state, *m_ui); });
}

void TForm1::Button13Click(QObject*) {
    runHandler([this] { vantrel::SaveSection(m_state, *m_ui); });
}

void TForm1::Button11Click(QObject*) {
    runHandler([this] { vantrel::Download(m_state, *m_ui, selectedPort()); });
}

void TForm1::Button12Click(QObject*) {
    runHandler([this] { vantrel::Upload(m_state, *m_ui, selectedPort()); });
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
    Button1->setEnabled(m_state.saveBmpEnabled[0]);
    Button2->setEnabled(m_state.saveBmpEnabled[1]);
    Button7->setEnabled(m_state.loadBmpEnabled[0]);
    Button8->setEnabled(m_state.loadBmpEnabled[1]);
    Image1->setControl(m_state.image(vantrel::kStartupSlot));
    Image2->setControl(m_state.image(vantrel::kShutdownSlot));
    setWindowTitle(QString::fromStdString(m_state.caption()));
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
    const int index = RadioGroup1->itemIndex();
    return static_cast<std::uint8_t>(index < 0 ? 0 : index + 1);
}
