// SPDX-License-Identifier: MIT
// The main window: every element at its design place, the handlers that run its dialogs and
// start the operations, and the one function that shows what the editor state holds.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowDialogs.h"
#include "device/ports/SerialPorts.h"
#include "editor/EditorState.h"
#include "editor/UserInterface.h"

class QCloseEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMouseEvent;
class QPushButton;

namespace vantrel::app {
class ImageControl;
class QtUserInterface;
class RadioGroup;
}  // namespace vantrel::app

// The window's object name is "Form1" and each element keeps its design name ("Button7",
// "Image1", ...), by which tests and style sheets find it.
class TForm1 : public QWidget {
public:
    // Builds the window from its description and runs FormCreate; the window is not shown yet.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // What each button does when clicked.
    void loadStartupPicture();
    void loadShutdownPicture();
    void saveStartupPicture();
    void saveShutdownPicture();
    void loadSection();
    void saveSection();
    void download();
    void upload();

    // Beyond the buttons: each logo frame's right-click menu ("Import picture…", "Paste
    // picture", "Copy logo", "Edit logo…"), a double-click that opens the logo editor, and a
    // picture file dropped onto a frame, which opens the import with it. Each puts its result
    // into the slot the way "Load BMP" puts a loaded picture.
    void editLogo(vantrel::LogoSlot slot);
    void importPicture(vantrel::LogoSlot slot, const vantrel::app::ImportSource& source = {});
    // The clipboard's picture: one that is a logo already (at most 96 × 92, the four greys only)
    // goes in as it is; any other opens the import with it.
    void pastePicture(vantrel::LogoSlot slot);
    // The slot's logo as the clipboard's picture.
    void copyLogo(vantrel::LogoSlot slot);
    // The menu of a slot's frame, its actions named "importPictureAction", "pastePictureAction",
    // "copyLogoAction" and "editLogoAction".
    std::unique_ptr<QMenu> frameMenu(vantrel::LogoSlot slot);
    // The port group's right-click menu: the serial ports this machine has, the one the selected
    // COM name stands for now checked; choosing one keeps it for that COM name in the user's
    // port file, as `vantrel-cli ports set` does. Its port actions are named "portAction".
    std::unique_ptr<QMenu> portMenu();
    // Where the port menu looks for ports and keeps the choice; tests point it at fake trees.
    void setPortPlaces(const gbp::ports::SystemRoots& roots, const std::filesystem::path& portFile);

    // The slot whose frame holds `point` (in the window's coordinates), if any.
    static std::optional<vantrel::LogoSlot> FrameAt(const QPoint& point);

    vantrel::EditorState& state() { return m_state; }
    // From now on the operations' boxes go to `ui` and the file dialogs to `dialogs`, which must
    // outlive the window or be replaced first; tests put scripted ones here.
    void setUserInterface(vantrel::UserInterface& ui) { m_ui = &ui; }
    void setWindowDialogs(vantrel::app::WindowDialogs& dialogs) { m_dialogs = &dialogs; }
    vantrel::app::WindowDialogs& windowDialogs() const { return *m_dialogs; }

protected:
    // The window closes without a question; a section changed since it was last kept goes into
    // a recovery file first (KeepRecovery), and a failure to write it is shown in the error box.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildElements();
    // Puts a picture into the slot as Load BMP does, inside the guard.
    void putPicture(vantrel::LogoSlot slot, const std::optional<vantrel::Picture>& picture);
    void buildControls();
    // Runs `dialog`; when the user confirms a name, runs the operation on it inside the guard.
    void runWithFile(vantrel::app::FileDialog dialog,
                     const std::function<void(const std::string&)>& operation);
    // Runs one operation inside the guard, then shows the state it left.
    void runHandler(const std::function<void()>& operation);
    // Applies the editor state to the widgets: enabled buttons, both picture controls, caption.
    void showState();
    void showCaption(const std::string& caption);
    std::uint8_t selectedPort() const;

    vantrel::EditorState m_state;
    std::unique_ptr<vantrel::app::QtUserInterface> m_ownInterface;
    vantrel::UserInterface* m_ui;
    vantrel::app::WindowDialogs* m_dialogs;
    vantrel::HandlerGate m_handlers;  // one handler at a time
    gbp::ports::SystemRoots m_systemRoots;
    std::filesystem::path m_portFile;  // empty: the user's port file

    vantrel::app::ImageControl* m_startupImage = nullptr;   // Image1
    vantrel::app::ImageControl* m_shutdownImage = nullptr;  // Image2
    QPushButton* m_downloadButton = nullptr;                // Button11
    QPushButton* m_loadStartupButton = nullptr;             // Button7
    QPushButton* m_loadShutdownButton = nullptr;            // Button8
    QPushButton* m_saveStartupButton = nullptr;             // Button1
    QPushButton* m_saveShutdownButton = nullptr;            // Button2
    vantrel::app::RadioGroup* m_portGroup = nullptr;        // RadioGroup1
    QPushButton* m_uploadButton = nullptr;                  // Button12
    QPushButton* m_saveSectionButton = nullptr;             // Button13
    QPushButton* m_loadSectionButton = nullptr;             // Button14
};
