// SPDX-License-Identifier: MIT
// Qt's file dialogs and message boxes behind the operations' UserInterface.
#include "app/QtUserInterface.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QUrl>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ImportPictureDialog.h"
#include "app/LogoEditorDialog.h"
#include "document/Backup.h"
#include "document/Recovery.h"
#include "editor/EditorState.h"

namespace vantrel::app {
namespace {

// The largest side of a picture in the preview of the picture dialogs.
constexpr int kPreviewSide = 128;

struct DialogDesign {
    const char* title;
    // Each entry: the description the user reads, then the patterns it stands for. Qt takes
    // patterns separated by spaces from the last parentheses, so the shown text keeps its own
    // parentheses and Qt is told to hide the pattern part.
    std::vector<std::pair<const char*, std::string>> filters;
    const char* defaultSuffix;
    QFileDialog::AcceptMode acceptMode;
    bool preview;
};

// A dialog of the design in Qt's terms.
DialogDesign QtDesign(const FileDialogDesign& design) {
    DialogDesign qt{design.title,
                    {},
                    design.defaultExtension,
                    design.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                    design.preview};
    for (const auto& [description, patterns] : design.filters) {
        std::string spaced = patterns;
        std::replace(spaced.begin(), spaced.end(), ';', ' ');
        // "Any file" means every name; "*.*" would leave out names without a dot here.
        qt.filters.emplace_back(description, spaced == "*.*" ? std::string("*") : spaced);
    }
    return qt;
}

const DialogDesign& Design(FileDialog dialog) {
    static const DialogDesign designs[] = {
        QtDesign(DesignOf(FileDialog::openpic)), QtDesign(DesignOf(FileDialog::savepicdlg)),
        QtDesign(DesignOf(FileDialog::opensec)), QtDesign(DesignOf(FileDialog::savesec))};
    return designs[static_cast<std::size_t>(dialog)];
}

// A filter entry as Qt is given it: the description, then its patterns in parentheses.
QString FullFilter(const char* description, const std::string& patterns) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(description),
                                         QString::fromStdString(patterns));
}

std::size_t Index(FileDialog dialog) {
    return static_cast<std::size_t>(dialog);
}

// Shows the picture of the file under the cursor beside the file list, shrunk to fit but never
// enlarged, with its size in pixels; nothing for a file Qt cannot read as a picture.
void AddPreview(QFileDialog& dialog) {
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("picturePreview"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(kPreviewSide, kPreviewSide);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setWordWrap(true);
    // Qt's own dialog lays itself out in a grid: the file list spans its middle rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(preview, 1, grid->columnCount(), 2, 1);
    } else {
        preview->hide();
    }
    QObject::connect(
        &dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
            QImageReader reader(path);
            reader.setAutoTransform(false);
            const QSize size = reader.size();
            if (!reader.canRead() || !size.isValid()) {
                preview->clear();
                return;
            }
            if (size.width() > kPreviewSide || size.height() > kPreviewSide) {
                reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
            }
            const QImage image = reader.read();
            if (image.isNull()) {
                preview->clear();
                return;
            }
            preview->setPixmap(QPixmap::fromImage(image));
            preview->setToolTip(
                QStringLiteral("%1 \u00D7 %2").arg(size.width()).arg(size.height()));
        });
}

// A file dialog whose side bar may show places of Vantrel's own. Qt's destructor keeps the side
// bar's places in QtProject.conf, which every Qt program of the user shares: the places leave the
// side bar first.
class SectionFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    SectionFileDialog(const SectionFileDialog&) = delete;
    SectionFileDialog& operator=(const SectionFileDialog&) = delete;
    ~SectionFileDialog() override {
        if (!m_ownPlaces.isEmpty()) {
            QList<QUrl> places = sidebarUrls();
            for (const QUrl& own : m_ownPlaces) {
                places.removeAll(own);
            }
            setSidebarUrls(places);
        }
    }

    // Puts the folders of Upload's backups and of the recovery files among the side bar's
    // places, after Qt's own, so that a backup or the work kept at a close can be found and
    // loaded; a backup goes back to the device with Load section, Upload. Qt shows a place only
    // once its folder exists.
    void addBackupPlace() {
        QList<QUrl> places = sidebarUrls();
        QList<QUrl> added;
        for (const std::string& folder : {BackupFolder(), RecoveryFolder()}) {
            const QUrl place = QUrl::fromLocalFile(QFile::decodeName(folder.c_str()));
            if (!folder.empty() && !places.contains(place)) {
                places.append(place);
                added.append(place);
            }
        }
        if (!added.isEmpty()) {
            setSidebarUrls(places);
            m_ownPlaces.append(added);
        }
    }

private:
    QList<QUrl> m_ownPlaces;  // the places this dialog added, not ones the user keeps
};

}  // namespace

int NameFilterIndex(FileDialog dialog, const QString& selected) {
    int index = 0;
    for (const auto& [description, patterns] : Design(dialog).filters) {
        const QString shown = QString::fromUtf8(description);
        if (selected == shown || selected == FullFilter(description, patterns)) {
            return index;
        }
        ++index;
    }
    return -1;
}

QtUserInterface::QtUserInterface(QWidget* window) : m_window(window) {}

QFileDialog& QtUserInterface::fileDialog(FileDialog dialog) {
    QFileDialog*& slot = m_dialogs[Index(dialog)];
    if (slot != nullptr) {
        return *slot;
    }
    const DialogDesign& design = Design(dialog);
    const bool sections = dialog == FileDialog::opensec || dialog == FileDialog::savesec;
    slot = sections ? new SectionFileDialog(m_window, QString::fromUtf8(design.title))
                    : new QFileDialog(m_window, QString::fromUtf8(design.title));
    slot->setOption(QFileDialog::DontUseNativeDialog);
    slot->setOption(QFileDialog::HideNameFilterDetails);
    slot->setAcceptMode(design.acceptMode);
    // Open dialogs too accept a name that names no file; the operation reports it.
    slot->setFileMode(QFileDialog::AnyFile);
    if (design.acceptMode == QFileDialog::AcceptSave) {
        slot->setOption(QFileDialog::DontConfirmOverwrite);
    }
    QStringList filters;
    for (const auto& [description, patterns] : design.filters) {
        filters << FullFilter(description, patterns);
    }
    slot->setNameFilters(filters);
    slot->setDefaultSuffix(QString::fromUtf8(design.defaultSuffix));
    if (design.preview) {
        AddPreview(*slot);
    }
    if (sections) {
        static_cast<SectionFileDialog*>(slot)->addBackupPlace();
    }
    return *slot;
}

std::optional<std::string> QtUserInterface::execute(FileDialog dialog) {
    QFileDialog& fileDialog = this->fileDialog(dialog);
    if (dialog == FileDialog::opensec || dialog == FileDialog::savesec) {
        // The first Upload of a run may have made the folder since the dialog was built.
        static_cast<SectionFileDialog&>(fileDialog).addBackupPlace();
    }
    Remembered& remembered = m_remembered[Index(dialog)];
    // Restored by position: a shown entry such as "Section 01-03 (Logos)" ends in parentheses
    // of its own, which Qt would take for patterns when asked to find the entry by its text.
    const QStringList filters = fileDialog.nameFilters();
    if (remembered.filterIndex >= 0 && remembered.filterIndex < filters.size()) {
        fileDialog.selectNameFilter(filters[remembered.filterIndex]);
    }
    if (!remembered.fileName.isEmpty()) {
        fileDialog.selectFile(remembered.fileName);
    }
    if (fileDialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = fileDialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) {
        return std::nullopt;
    }
    remembered.fileName = files.front();
    remembered.filterIndex = NameFilterIndex(dialog, fileDialog.selectedNameFilter());
    // The file layers open names as the system spells them.
    return QFile::encodeName(remembered.fileName).toStdString();
}

std::optional<Logo> QtUserInterface::editLogo(LogoSlot slot, const Logo& logo) {
    const QString title =
        slot == kStartupSlot ? QStringLiteral("Start-up logo") : QStringLiteral("Shut-down logo");
    LogoEditorDialog dialog(title, logo, m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.editedLogo();
}

std::optional<Logo> QtUserInterface::importPicture(LogoSlot slot, const ImportSource& source) {
    const QString title = slot == kStartupSlot ? QStringLiteral("Import picture: start-up logo")
                                               : QStringLiteral("Import picture: shut-down logo");
    ImportPictureDialog dialog(title, source, m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.logo();
}

void QtUserInterface::messageBox(const std::string& text, const std::string& title) {
    messageBox(text, title, std::string());
}

void QtUserInterface::errorBox(const std::string& text) {
    errorBox(text, std::string());
}

void QtUserInterface::messageBox(const std::string& text, const std::string& title,
                                 const std::string& details) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(QString::fromStdString(details));
    box.exec();
}

void QtUserInterface::errorBox(const std::string& text, const std::string& details) {
    QMessageBox box(QMessageBox::Critical,
                    QString::fromUtf8(kApplicationTitle.data(),
                                      static_cast<qsizetype>(kApplicationTitle.size())),
                    QString::fromStdString(text), QMessageBox::Ok, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(QString::fromStdString(details));
    box.exec();
}

}  // namespace vantrel::app
