// SPDX-License-Identifier: MIT
// "Import picture…": any common picture made into a four-grey logo for one slot, with the
// conversion's options and a live preview of the result at 1 × and zoomed.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "app/WindowDialogs.h"
#include "convert/ConvertToLogo.h"
#include "convert/RgbaImage.h"
#include "logo/Picture.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vantrel::app {

// Object names, for tests: "fileEdit" and "browseButton" (the picture file), "fitBox" (Fit,
// Fill, Stretch, Size), "widthBox" and "heightBox" (the size or the box), "ditherBox",
// "brightnessBox", "contrastBox", "invertBox", "preview" (1 ×), "zoomedPreview", "statusLabel",
// "sizeCaption", and the dialog's "buttons". It opens with the options of the last accepted
// import and browses from its folder.
class ImportPictureDialog : public QDialog {
public:
    // `title` names the slot ("Import picture: start-up logo"); `source` the picture it starts
    // with, if any.
    ImportPictureDialog(const QString& title, const ImportSource& source,
                        QWidget* parent = nullptr);
    // Its fields are torn down after it: none of their last signals may reach it then.
    ~ImportPictureDialog() override;

    // The logo once the dialog was closed with OK; nothing otherwise.
    const std::optional<Logo>& logo() const { return m_accepted; }

    // Reads the picture file at `path`; a picture that cannot be read is said in the status line.
    void setFile(const QString& path);

    // The options as the controls stand.
    convert::ConvertOptions options() const;

    // The folder that Browse opens in: the current picture's, else the last accepted one's.
    QString browseFolder() const;

    void accept() override;

protected:
    // Enter in the picture's path reads the picture instead of accepting the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();
    // Converts the picture with the current options and shows the result, or why there is none.
    void updatePreview();
    // Shows `text` in the status line, wrapped inside it.
    void setStatus(const QString& text);
    // The size row's caption, which says what the size means for the fit mode.
    void updateSizeCaption();
    // The folder and options of the last accepted import, kept per user in Vantrel's
    // configuration folder ($XDG_CONFIG_HOME/vantrel on Linux).
    void loadSettings();
    void saveSettings() const;

    // The picture as read, reduced once (convert::kReducedSide), so that each option change
    // converts only that. m_pictureWidth × m_pictureHeight is its own size.
    std::optional<convert::RgbaImage> m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    bool m_pasted = false;
    QString m_lastFolder;
    std::optional<Logo> m_logo;
    std::optional<Logo> m_accepted;

    QLineEdit* m_fileEdit = nullptr;
    QComboBox* m_fitBox = nullptr;
    QSpinBox* m_widthBox = nullptr;
    QSpinBox* m_heightBox = nullptr;
    QLabel* m_sizeCaption = nullptr;
    QComboBox* m_ditherBox = nullptr;
    QSpinBox* m_brightnessBox = nullptr;
    QSpinBox* m_contrastBox = nullptr;
    QCheckBox* m_invertBox = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_zoomedPreview = nullptr;
    QLabel* m_statusLabel = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// A picture from the clipboard or a drop as the converter's input, alpha kept.
convert::RgbaImage RgbaFromImage(const QImage& image);

}  // namespace vantrel::app
