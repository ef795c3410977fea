// SPDX-License-Identifier: MIT
// The import dialog: a file chooser, the conversion's options and a preview that follows them.
#include "app/ImportPictureDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/AccessibleNames.h"
#include "app/LogoImages.h"
#include "app/WindowControls.h"
#include "base/Error.h"
#include "convert/ReadPicture.h"
#include "convert/Reduce.h"
#include "logo/LogoSection.h"

namespace vantrel::app {

namespace {

// Scale of the second preview; it sets both that preview's fixed size and how far the logo is
// enlarged in it.
constexpr int kZoom = 3;

// A message that the status line can wrap anywhere it must: a line may break after a path's
// separators and within a long run of letters, so that a long file name neither widens the
// dialog past the screen nor runs out of its line. The breaks are zero-width spaces.
QString Wrappable(const QString& message) {
    // run counts the characters since the last break or space. A break is inserted after each
    // separator, underscore or dot, and after 24 characters without one. For example, "logo.png"
    // becomes "logo.", a zero-width space, then "png". In a 30-letter name with no separators, the
    // break falls after the 24th letter.
    constexpr int kLongestRun = 24;
    QString text;
    int run = 0;
    for (const QChar c : message) {
        text += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongestRun || c == u'/' || c == u'\\' || c == u'_' || c == u'.') {
            text += QChar(0x200B);
            run = 0;
        }
    }
    return text;
}

// The fit box's entries, in order; the last asks for an exact size.
enum FitEntry { kFit, kFill, kStretch, kExactSize };

// The combo box lists these entries in this order, so a combo index indexes this table directly in
// options and loadSettings.
struct DitherEntry {
    const char* text;
    convert::DitherMethod method;
};
constexpr DitherEntry kDitherEntries[] = {
    {"Automatic (best)", convert::DitherMethod::Auto},
    {"Floyd\u2013Steinberg", convert::DitherMethod::FloydSteinberg},
    {"Atkinson", convert::DitherMethod::Atkinson},
    {"Ordered", convert::DitherMethod::Ordered},
    {"None (nearest grey)", convert::DitherMethod::None},
};

// The range is set before the value. QSpinBox's default range is 0 to 99, so setting the value
// first would clamp a starting value such as -100.
QSpinBox* SpinBox(const char* name, int low, int high, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// One INI file under the generic config location holds the dialog's choices between runs.
QString SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantrel/import-picture.conf");
}

}  // namespace

// Copies each row's width × 4 bytes from its scan line. This leaves out any padding QImage keeps
// at the end of a row, so out.rgba is tightly packed; a 3-pixel-wide image gives 12 bytes per row.
convert::RgbaImage RgbaFromImage(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    convert::RgbaImage out;
    out.width = rgba.width();
    out.height = rgba.height();
    out.rgba.resize(out.pixelCount() * 4);
    const auto rowBytes = static_cast<std::size_t>(out.width) * 4;
    auto target = out.rgba.begin();
    for (int y = 0; y < out.height; ++y) {
        const uchar* line = rgba.constScanLine(y);
        target = std::copy(line, line + rowBytes, target);
    }
    return out;
}

ImportPictureDialog::ImportPictureDialog(const QString& title, const ImportSource& source,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("importPictureDialog"));
    setWindowTitle(title);

    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("fileEdit"));
    m_fileEdit->setPlaceholderText(tr("A PNG, JPEG, GIF, BMP, WebP or TIFF picture"));
    auto* browseButton = new QPushButton(tr("Browse\u2026"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(browseButton);

    m_fitBox = new QComboBox(this);
    m_fitBox->setObjectName(QStringLiteral("fitBox"));
    m_fitBox->addItems({tr("Fit (whole picture)"), tr("Fill (cut to the frame)"), tr("Stretch"),
                        tr("Exact size")});
    // Width and height range from 1 up to the logo area's size and start at the full area.
    m_widthBox = SpinBox("widthBox", 1, kLogoAreaWidth, kLogoAreaWidth, this);
    m_heightBox = SpinBox("heightBox", 1, kLogoAreaHeight, kLogoAreaHeight, this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_widthBox);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00D7"), this));
    sizeRow->addWidget(m_heightBox);
    m_ditherBox = new QComboBox(this);
    m_ditherBox->setObjectName(QStringLiteral("ditherBox"));
    for (const DitherEntry& entry : kDitherEntries) {
        m_ditherBox->addItem(QString::fromUtf8(entry.text));
    }
    m_brightnessBox =
        SpinBox("brightnessBox", -convert::kMaxAdjustment, convert::kMaxAdjustment, 0, this);
    m_contrastBox =
        SpinBox("contrastBox", -convert::kMaxAdjustment, convert::kMaxAdjustment, 0, this);
    m_invertBox = new QCheckBox(tr("Invert"), this);
    m_invertBox->setObjectName(QStringLiteral("invertBox"));

    auto* form = new QFormLayout;
    form->addRow(tr("Picture:"), fileRow);
    form->addRow(tr("Size:"), m_fitBox);
    m_sizeCaption = new QLabel(tr("Within:"), this);
    m_sizeCaption->setObjectName(QStringLiteral("sizeCaption"));
    form->addRow(m_sizeCaption, sizeRow);
    form->addRow(tr("Greys:"), m_ditherBox);
    form->addRow(tr("Brightness:"), m_brightnessBox);
    form->addRow(tr("Contrast:"), m_contrastBox);
    form->addRow(QString(), m_invertBox);

    // The logo at 1 ×, as the device shows it, and zoomed, each in a frame of the logo area.
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // The extra 2 pixels leave room for the box frame's one-pixel border on each side.
    m_preview->setFixedSize(kLogoAreaWidth + 2, kLogoAreaHeight + 2);
    m_zoomedPreview = new QLabel(this);
    m_zoomedPreview->setObjectName(QStringLiteral("zoomedPreview"));
    m_zoomedPreview->setFixedSize(kLogoAreaWidth * kZoom + 2, kLogoAreaHeight * kZoom + 2);
    for (QLabel* label : {m_preview, m_zoomedPreview}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setStyleSheet(QStringLiteral("background: white; color: black"));
    }
    auto* previews = new QHBoxLayout;
    previews->addWidget(m_preview, 0, Qt::AlignTop);
    previews->addWidget(m_zoomedPreview);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setWordWrap(true);
    // Room for three lines from the start, and never wider than the dialog: a message wraps
    // inside its place instead of pushing the dialog wider or running under the preview.
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_statusLabel->setMinimumHeight(3 * m_statusLabel->fontMetrics().lineSpacing());
    // The Ignored horizontal policy stops a long message from asking for more width than the
    // dialog already has.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(previews);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_buttons);

    connect(browseButton, &QPushButton::clicked, this, &ImportPictureDialog::browse);
    // Settings load before any change signal is connected, so restoring values does not trigger
    // previews early. For the same reason, the caption is updated explicitly here.
    loadSettings();
    updateSizeCaption();
    // The filter catches Return and Enter in the file field, so those keys load the typed path
    // instead of accepting the dialog.
    m_fileEdit->installEventFilter(this);
    // editingFinished also fires when the field loses focus. The modified check skips a reload
    // when the text was not edited, for instance when the user only tabs through the field.
    connect(m_fileEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_fileEdit->isModified()) {
            m_fileEdit->setModified(false);
            setFile(m_fileEdit->text());
        }
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ImportPictureDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ImportPictureDialog::reject);
    // The fit box drives both the preview and the caption beside the size boxes.
    connect(m_fitBox, &QComboBox::currentIndexChanged, this, &ImportPictureDialog::updatePreview);
    connect(m_fitBox, &QComboBox::currentIndexChanged, this,
            &ImportPictureDialog::updateSizeCaption);
    connect(m_ditherBox, &QComboBox::currentIndexChanged, this,
            &ImportPictureDialog::updatePreview);
    for (QSpinBox* box : {m_widthBox, m_heightBox, m_brightnessBox, m_contrastBox}) {
        connect(box, &QSpinBox::valueChanged, this, &ImportPictureDialog::updatePreview);
    }
    connect(m_invertBox, &QCheckBox::toggled, this, &ImportPictureDialog::updatePreview);
    DescribeImportDialog(*this);

    // A pasted picture disables the file field and the Browse button. It also sets m_pasted, which
    // keeps the placeholder text from being used as a folder. The picture is reduced to
    // kReducedSide, while its original size is kept for the status line.
    if (source.picture) {
        m_pasted = true;
        m_pictureWidth = source.picture->width;
        m_pictureHeight = source.picture->height;
        m_picture = convert::ReducedPicture(*source.picture, convert::kReducedSide);
        m_fileEdit->setText(tr("(pasted picture)"));
        m_fileEdit->setEnabled(false);
        browseButton->setEnabled(false);
        updatePreview();
    } else if (!source.path.empty()) {
        setFile(QFile::decodeName(QByteArray::fromStdString(source.path)));
    } else {
        // With neither a picture nor a path, this shows the prompt to choose a picture.
        updatePreview();
    }
}

// The tooltip keeps the text without the zero-width spaces that Wrappable adds.
void ImportPictureDialog::setStatus(const QString& text) {
    m_statusLabel->setText(Wrappable(text));
    m_statusLabel->setToolTip(text);
}

// Uses the folder of the typed file when that folder exists, otherwise the folder saved last time.
// For example, "/tmp/a.png" gives "/tmp".
QString ImportPictureDialog::browseFolder() const {
    const QFileInfo current(m_fileEdit->text());
    if (!m_pasted && !m_fileEdit->text().isEmpty() && current.absoluteDir().exists()) {
        return current.absolutePath();
    }
    return m_lastFolder;
}

// A stored fit index outside the four entries is ignored. Width, height, brightness and contrast
// are clamped by their spin boxes' ranges. An unknown dither name leaves the first entry selected.
void ImportPictureDialog::loadSettings() {
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    m_lastFolder = settings.value(QStringLiteral("folder")).toString();
    const int fit = settings.value(QStringLiteral("fit"), kFit).toInt();
    if (fit >= kFit && fit <= kExactSize) {
        m_fitBox->setCurrentIndex(fit);
    }
    m_widthBox->setValue(settings.value(QStringLiteral("width"), kLogoAreaWidth).toInt());
    m_heightBox->setValue(settings.value(QStringLiteral("height"), kLogoAreaHeight).toInt());
    const std::optional<convert::DitherMethod> dither = convert::DitherMethodNamed(
        settings.value(QStringLiteral("dither")).toString().toStdString());
    for (int i = 0; dither && i < int(std::size(kDitherEntries)); ++i) {
        if (kDitherEntries[i].method == *dither) {
            m_ditherBox->setCurrentIndex(i);
        }
    }
    m_brightnessBox->setValue(settings.value(QStringLiteral("brightness"), 0).toInt());
    m_contrastBox->setValue(settings.value(QStringLiteral("contrast"), 0).toInt());
    m_invertBox->setChecked(settings.value(QStringLiteral("invert"), false).toBool());
}

// The fit index is stored rather than the fit mode, because Stretch and Exact size give the same
// mode and only the index tells them apart. The folder is not stored for a pasted picture.
void ImportPictureDialog::saveSettings() const {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    if (!m_pasted) {
        settings.setValue(QStringLiteral("folder"), QFileInfo(m_fileEdit->text()).absolutePath());
    }
    const convert::ConvertOptions chosen = options();
    settings.setValue(QStringLiteral("fit"), m_fitBox->currentIndex());
    settings.setValue(QStringLiteral("width"), chosen.boxWidth);
    settings.setValue(QStringLiteral("height"), chosen.boxHeight);
    const std::string_view dither = convert::DitherMethodName(chosen.dither);
    settings.setValue(QStringLiteral("dither"),
                      QString::fromUtf8(dither.data(), static_cast<qsizetype>(dither.size())));
    settings.setValue(QStringLiteral("brightness"), chosen.brightness);
    settings.setValue(QStringLiteral("contrast"), chosen.contrast);
    settings.setValue(QStringLiteral("invert"), chosen.invert);
}

// ExistingFile allows only a file that already exists to be chosen.
void ImportPictureDialog::browse() {
    QFileDialog dialog(this, tr("Import picture"));
    dialog.setDirectory(browseFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"), tr("Any file (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        setFile(dialog.selectedFiles().front());
    }
}

// The old picture is dropped first, so a failed read leaves none behind. On failure, the method
// returns before updatePreview, which would otherwise replace the error with the "Choose a
// picture" prompt. An empty path skips reading and falls through to that prompt.
void ImportPictureDialog::setFile(const QString& path) {
    m_fileEdit->setText(path);
    m_picture.reset();
    if (!path.isEmpty()) {
        convert::PictureSize size;
        const Result<void> read = Attempt([&] {
            m_picture = convert::ReadPictureFile(convert::LoadedPictureDecoders,
                                                 QFile::encodeName(path).toStdString(), &size);
        });
        if (read) {
            m_pictureWidth = size.width;
            m_pictureHeight = size.height;
        } else {
            m_logo.reset();
            m_preview->clear();
            m_zoomedPreview->clear();
            setStatus(QString::fromStdString(read.error().what()));
            m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
            return;
        }
    }
    updatePreview();
}

// Disconnecting first stops editingFinished, triggered by the field losing focus during
// destruction, from calling setFile on a dialog that is being torn down.
ImportPictureDialog::~ImportPictureDialog() {
    // A field losing the focus while the dialog goes would report an edit to a half-gone dialog.
    disconnect(m_fileEdit, nullptr, this, nullptr);
    m_fileEdit->removeEventFilter(this);
}

// Stretch and Exact size both give FitMode::Stretch; they differ only in the caption. An index of
// -1 falls to Fit. For dither, std::max turns -1 into the first entry.
convert::ConvertOptions ImportPictureDialog::options() const {
    convert::ConvertOptions options;
    switch (m_fitBox->currentIndex()) {
        case kFill:
            options.fit = convert::FitMode::Fill;
            break;
        case kStretch:
        case kExactSize:
            options.fit = convert::FitMode::Stretch;
            break;
        default:
            options.fit = convert::FitMode::Fit;
            break;
    }
    options.boxWidth = m_widthBox->value();
    options.boxHeight = m_heightBox->value();
    options.dither = kDitherEntries[std::max(0, m_ditherBox->currentIndex())].method;
    options.brightness = m_brightnessBox->value();
    options.contrast = m_contrastBox->value();
    options.invert = m_invertBox->isChecked();
    return options;
}

// m_logo is cleared first, so a failed conversion keeps OK disabled and leaves its error as the
// status. For example, a 96 × 48 logo made from an 800 × 400 picture reads "96 × 48 of 800 × 400
// pixels".
void ImportPictureDialog::updatePreview() {
    m_logo.reset();
    if (m_picture) {
        const Result<void> converted =
            Attempt([&] { m_logo = convert::ConvertToLogo(*m_picture, options()); });
        if (!converted) {
            setStatus(QString::fromStdString(converted.error().what()));
        }
    } else {
        setStatus(tr("Choose a picture, or drop one onto a logo frame."));
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_logo.has_value());
    if (!m_logo) {
        m_preview->clear();
        m_zoomedPreview->clear();
        return;
    }
    const QImage image = LogoToImage(*m_logo);
    m_preview->setPixmap(QPixmap::fromImage(image));
    // FastTransformation keeps hard edges, so each logo pixel becomes a 3 × 3 block.
    m_zoomedPreview->setPixmap(QPixmap::fromImage(
        image.scaled(image.size() * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    setStatus(tr("%1 \u00D7 %2 of %3 \u00D7 %4 pixels")
                  .arg(m_logo->width())
                  .arg(m_logo->height())
                  .arg(m_pictureWidth)
                  .arg(m_pictureHeight));
}

// Stretch and Exact size share the "Exactly:" caption.
void ImportPictureDialog::updateSizeCaption() {
    switch (m_fitBox->currentIndex()) {
        case kFit:
            m_sizeCaption->setText(tr("Within:"));
            break;
        case kFill:
            m_sizeCaption->setText(tr("Frame:"));
            break;
        default:
            m_sizeCaption->setText(tr("Exactly:"));
            break;
    }
}

// Returning true swallows the key, so it never reaches the dialog's default-button handling.
bool ImportPictureDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fileEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_fileEdit->setModified(false);
            setFile(m_fileEdit->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Without a converted logo, OK does nothing and the dialog stays open. Settings are saved only on
// a successful accept.
void ImportPictureDialog::accept() {
    if (!m_logo) {
        return;
    }
    m_accepted = m_logo;
    saveSettings();
    QDialog::accept();
}

}  // namespace vantrel::app
