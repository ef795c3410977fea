// SPDX-License-Identifier: MIT
// The main window Form1: the graphic elements drawn at their design places, the push buttons and
// the port group as native controls in the design's tab order, the handlers that run the dialogs
// and start the operations, and the one function that shows what the editor state holds.
#pragma once

#include <windows.h>
// After windows.h, on which it rests.
#include <shellapi.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "editor/UserInterface.h"
#include "win32/FileDialogs.h"
#include "win32/FormPainter.h"
#include "win32/RadioGroup.h"
#include "win32/SystemFileDialogs.h"
#include "win32/Win32UserInterface.h"

namespace vantrel::win32 {

class TForm1 {
public:
    // Registers the window classes once per process.
    static void Register(HINSTANCE instance);

    // Builds the window from its description, centred on its screen, and runs FormCreate; the
    // window is not shown yet. `quitOnClose`: closing the window ends the message loop.
    TForm1(HINSTANCE instance, bool quitOnClose);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND handle() const { return m_window; }
    EditorState& state() { return m_state; }
    // From now on the operations' boxes go to `ui` and the file dialogs to `dialogs`, which must
    // outlive the window or be replaced first; tests put scripted ones here.
    void setUserInterface(UserInterface& ui) { m_ui = &ui; }
    void setFileDialogs(FileDialogs& dialogs) { m_dialogs = &dialogs; }

    // The dialog manager's keys (Tab, the arrows, Space and Return) for this window; true when
    // the message was handled.
    bool preTranslate(MSG& message);

    // What each button does when clicked.
    void loadStartupPicture();
    void loadShutdownPicture();
    void saveStartupPicture();
    void saveShutdownPicture();
    void loadSection();
    void saveSection();
    void download();
    void upload();

    // What the frames' menu does (FrameActions.cpp), as the Qt window does it: the import dialog
    // (starting with `source`), its logo put into the slot when confirmed; the logo editor, the
    // same; the clipboard's picture in (a logo as it is, any other through the import dialog);
    // the frame's logo out.
    void importPicture(LogoSlot slot, const ImportSource& source = {});
    void editLogo(LogoSlot slot);
    void pastePicture(LogoSlot slot);
    void copyLogo(LogoSlot slot);
    // The import dialog with a picture file, as one dropped onto the slot's frame.
    void importFile(LogoSlot slot, const std::string& path);

    // The port file the port group's menu changes; empty: the user's. Tests point it elsewhere.
    void setPortFile(const std::filesystem::path& file) { m_portFile = file; }
    // The port group's menu choice (PortMenu.cpp): keeps `device` for the selected COM name in
    // the port file, as `vantrel-cli ports set` does.
    void choosePortDevice(const std::string& device);

    // The port number of the selected item: COM1 is 1.
    std::uint8_t selectedPort() const;
    HWND control(ControlId id) const { return GetDlgItem(m_window, id); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void buildControls(HINSTANCE instance);
    // Places the window, its controls and fonts for `dpi` pixels per inch.
    void applyDpi(int dpi);
    void centreOnScreen();
    void paint();
    void command(int id);
    // Runs the dialog; when the user confirms a name, runs the operation on it inside the guard.
    void runWithFile(FileDialog dialog, const std::function<void(const std::string&)>& operation);
    // Runs one operation inside the guard, then shows the state it left.
    void runHandler(const std::function<void()>& operation);
    void showState();
    void showCaption(const std::string& caption);
    // The slot whose frame holds the client point, if one does.
    std::optional<LogoSlot> frameAt(POINT client) const;
    // The frame's right-click menu at the screen point, and what is chosen in it.
    void frameMenu(LogoSlot slot, POINT screen);
    void dropFiles(HDROP drop);
    // The port group's right-click menu at the screen point: this machine's COM ports.
    void portMenu(POINT screen);
    std::filesystem::path portFile() const;

    EditorState m_state;
    Win32UserInterface m_ownInterface;
    SystemFileDialogs m_ownDialogs;
    UserInterface* m_ui = &m_ownInterface;
    FileDialogs* m_dialogs = &m_ownDialogs;
    bool m_quitOnClose;
    HandlerGate m_handlers;  // one handler at a time
    HWND m_window = nullptr;
    HWND m_focus = nullptr;  // the control that has the focus while the window is inactive
    std::unique_ptr<RadioGroup> m_portGroup;
    std::unique_ptr<FormPainter> m_painter;
    HFONT m_font = nullptr;
    std::filesystem::path m_portFile;
};

}  // namespace vantrel::win32
