// SPDX-License-Identifier: MIT
// The Win32 window with scripted dialogs and boxes: its start state and controls as the design
// fixes them, each button wired to its dialog and operation, and failures ending in the error
// box with the window going on; the frames' import and the clipboard both ways. Runs under Wine on
// a virtual display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "convert/ConvertToLogo.h"
#include "convert/PictureDecoders.h"
#include "convert/ReadPicture.h"
#include "device/ports/PortMap.h"
#include "files/BmpCodec.h"
#include "files/PictureFile.h"
#include "tests/support/Blocks.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"
#include "win32/ImportDialog.h"
#include "win32/MainWindow.h"
#include "win32/Text.h"

namespace vantrel::win32 {
namespace {

using testing::Bytes;

// Answers each file dialog with the next scripted name (nothing: cancelled) and each import with
// the next scripted logo, and records which ran with what.
class ScriptedDialogs : public FileDialogs {
public:
    std::optional<std::string> execute(FileDialog dialog) override {
        asked.push_back(dialog);
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<Logo> importPicture(LogoSlot slot, const ImportSource& source) override {
        imports.push_back({slot, source});
        if (logos.empty()) {
            return std::nullopt;
        }
        std::optional<Logo> logo = logos.front();
        logos.pop_front();
        return logo;
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialog> asked;
    std::deque<std::optional<Logo>> logos;
    std::vector<std::pair<LogoSlot, ImportSource>> imports;
};

class Win32Window : public ::testing::Test {
protected:
    Win32Window() : form(GetModuleHandleW(nullptr), false) {
        form.setUserInterface(ui);
        form.setFileDialogs(dialogs);
        ShowWindow(form.handle(), SW_SHOWNORMAL);
    }

    // A click as the mouse gives it: nothing happens on a disabled button.
    void click(ControlId id) { SendMessageW(form.control(id), BM_CLICK, 0, 0); }

    std::string caption() const {
        wchar_t text[256] = {};
        GetWindowTextW(form.handle(), text, 256);
        std::string narrow;
        for (const wchar_t* c = text; *c != 0; ++c) {
            narrow.push_back(static_cast<char>(*c));
        }
        return narrow;
    }

    bool enabled(ControlId id) const { return IsWindowEnabled(form.control(id)) != FALSE; }

    std::string file(const char* name) const { return (folder.path() / name).string(); }

    testing::TempFolder folder;
    testing::ScriptedUserInterface ui;
    ScriptedDialogs dialogs;
    TForm1 form;
};

TEST_F(Win32Window, StartsAsTheDesignSays) {
    ASSERT_NE(form.handle(), nullptr);
    EXPECT_EQ(caption(), WindowTitle);
    const int dpi = static_cast<int>(GetDpiForWindow(form.handle()));
    RECT client;
    GetClientRect(form.handle(), &client);
    EXPECT_EQ(client.right, MulDiv(281, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(240, dpi, 96));
    const LONG_PTR style = GetWindowLongPtrW(form.handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);

    EXPECT_FALSE(enabled(kButton1));
    EXPECT_FALSE(enabled(kButton2));
    for (ControlId id : {kButton7, kButton8, kButton11, kButton12, kButton13, kButton14}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    EXPECT_EQ(form.selectedPort(), 4);
    EXPECT_EQ(form.state().images[0].width, 0);
    EXPECT_EQ(form.state().images[1].width, 0);

    // The dialog manager walks the children in this order: the design's tab order.
    std::vector<int> order;
    for (HWND child = GetWindow(form.handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(child));
    }
    EXPECT_EQ(order, (std::vector<int>{kButton11, kButton7, kButton8, kButton1, kButton2,
                                       kRadioGroup1, kButton12, kButton13, kButton14}));
    EXPECT_EQ(GetFocus(), form.control(kButton11));
}

TEST_F(Win32Window, PickingAnotherPortChangesTheSelectionOnly) {
    const HWND com2 = GetDlgItem(form.control(kRadioGroup1), kFirstPortItem + 1);
    SendMessageW(com2, BM_CLICK, 0, 0);
    EXPECT_EQ(form.selectedPort(), 2);
    EXPECT_EQ(caption(), WindowTitle);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Win32Window, EachButtonRunsItsDialogAndItsOperationOnTheConfirmedName) {
    const Bytes section = testing::TwoFullLogos();
    testing::WriteBytes(file("in.sec"), section);
    SaveBmpFile(file("black.bmp"), Picture::bitmap(96, 92, kBlack));

    dialogs.answers = {file("in.sec"), file("out.sec")};
    click(kButton14);
    EXPECT_EQ(form.state().images[0].width, 96);
    EXPECT_EQ(form.state().images[1].width, 96);
    click(kButton13);
    EXPECT_EQ(testing::ReadBytes(file("out.sec")),
              Bytes(section.begin(), section.begin() + 2 * 2211));
    // Load section enables no Save BMP, and a disabled button opens no dialog.
    click(kButton1);
    EXPECT_FALSE(enabled(kButton1));

    dialogs.answers = {file("black.bmp"), file("out.bmp")};
    click(kButton7);
    EXPECT_TRUE(enabled(kButton1));
    EXPECT_FALSE(enabled(kButton2));
    click(kButton1);
    EXPECT_EQ(LoadPictureFile(file("out.bmp")).pixel(5, 5), kBlack);

    // Cancelled: the operation does not run.
    click(kButton8);
    EXPECT_FALSE(enabled(kButton2));

    EXPECT_EQ(dialogs.asked, (std::vector<FileDialog>{FileDialog::opensec, FileDialog::savesec,
                                                      FileDialog::openpic, FileDialog::savepicdlg,
                                                      FileDialog::openpic}));
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(caption(), WindowTitle);
}

TEST_F(Win32Window, AFailureEndsInTheErrorBoxAndTheWindowGoesOn) {
    testing::WriteBytes(file("in.sec"), testing::TwoFullLogos());
    dialogs.answers = {file("missing.sec"), file("in.sec")};
    click(kButton14);
    EXPECT_EQ(ui.boxes(), testing::ErrorBox("File not found."));
    EXPECT_EQ(form.state().images[0].width, 0);

    click(kButton14);
    EXPECT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(form.state().images[0].width, 96);
}

TEST_F(Win32Window, ABlockThatFailsItsHeaderTestShowsInTheCaption) {
    testing::WriteBytes(file("bad.sec"), Bytes{200, 10, 0, 1, 2, 3});
    dialogs.answers = {file("bad.sec")};
    click(kButton14);
    EXPECT_EQ(caption(), "Invalid format !");
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Win32Window, TheImportPutsItsLogoIntoTheFrameAndTheClipboardCarriesLogosBothWays) {
    Logo imported(96, 92, kLightGreyCode);
    imported.set(5, 7, kBlackCode);
    dialogs.logos = {imported, std::nullopt};
    form.importPicture(kStartupSlot);
    ASSERT_EQ(form.state().document.shown(kStartupSlot), imported);
    EXPECT_EQ(form.state().image(kStartupSlot).width, 96);
    EXPECT_TRUE(enabled(kButton1));

    // A cancelled import leaves the logo; a dropped file opens the import with that file.
    form.importFile(kStartupSlot, file("dropped.png"));
    EXPECT_EQ(form.state().document.shown(kStartupSlot), imported);
    ASSERT_EQ(dialogs.imports.size(), 2u);
    EXPECT_EQ(dialogs.imports[0].first, kStartupSlot);
    EXPECT_TRUE(dialogs.imports[0].second.path.empty());
    EXPECT_EQ(dialogs.imports[1].second.path, file("dropped.png"));
    EXPECT_FALSE(dialogs.imports[1].second.picture.has_value());

    // Copied from the start-up frame and pasted into the shut-down frame: the same logo, with
    // no import.
    form.copyLogo(kStartupSlot);
    form.pastePicture(kShutdownSlot);
    EXPECT_EQ(form.state().document.shown(kShutdownSlot), imported);
    EXPECT_EQ(dialogs.imports.size(), 2u);
    EXPECT_TRUE(enabled(kButton2));

    // A colour picture on the clipboard opens the import with that picture.
    const Bytes bmp = EncodeBmp(Picture::bitmap(30, 20, 0x00336699));
    ASSERT_TRUE(OpenClipboard(form.handle()));
    EmptyClipboard();
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bmp.size() - 14);
    std::memcpy(GlobalLock(data), bmp.data() + 14, bmp.size() - 14);
    GlobalUnlock(data);
    SetClipboardData(CF_DIB, data);
    CloseClipboard();
    form.pastePicture(kShutdownSlot);
    ASSERT_EQ(dialogs.imports.size(), 3u);
    EXPECT_EQ(dialogs.imports[2].first, kShutdownSlot);
    ASSERT_TRUE(dialogs.imports[2].second.picture.has_value());
    EXPECT_EQ(dialogs.imports[2].second.picture->width, 30);
    EXPECT_EQ(dialogs.imports[2].second.picture->height, 20);
    EXPECT_EQ(form.state().document.shown(kShutdownSlot), imported);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(caption(), WindowTitle);
}

// Drives a modal dialog from inside its own message loop: at each tick of a thread timer, once
// the window titled `title` is up, the next step runs on it.
class DialogScript {
public:
    DialogScript(const wchar_t* title, std::vector<std::function<void(HWND)>> steps)
        : m_title(title), m_steps(std::move(steps)) {
        s_running = this;
        m_timer = SetTimer(nullptr, 0, 100, Tick);
    }
    ~DialogScript() {
        KillTimer(nullptr, m_timer);
        s_running = nullptr;
    }
    bool finished() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* script = s_running;
        const HWND dialog = script != nullptr ? FindWindowW(nullptr, script->m_title) : nullptr;
        if (dialog != nullptr && !script->finished()) {
            script->m_steps[script->m_next++](dialog);
        }
    }

    static inline DialogScript* s_running = nullptr;
    const wchar_t* m_title;
    std::vector<std::function<void(HWND)>> m_steps;
    std::size_t m_next = 0;
    UINT_PTR m_timer = 0;
};

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// The path typed and Return pressed in it.
void ReadPath(HWND dialog, const std::string& path) {
    SetDlgItemTextW(dialog, kImportPathEdit, Wide(path).c_str());
    SendDlgItemMessageW(dialog, kImportPathEdit, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(Win32Window, TheImportDialogConvertsWithItsOptionsAndKeepsThemForTheNextImport) {
    // The options file goes to the test's folder.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    const std::wstring savedAppData = appData != nullptr ? appData : L"";
    ASSERT_EQ(_wputenv_s(L"APPDATA", folder.path().wstring().c_str()), 0);
    SaveBmpFile(file("photo.bmp"), Picture::bitmap(48, 46, 0x00336699));
    testing::WriteBytes(file("cut.png"), Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0});
    SystemFileDialogs system;
    system.setOwner(form.handle());

    // A damaged picture and a missing one are said in the status line, OK stays disabled and
    // the dialog open; a picture then converts, Invert changes the logo, and OK hands it over.
    std::vector<std::wstring> statuses;
    std::vector<bool> okEnabled;
    const auto note = [&](HWND dialog) {
        statuses.push_back(ItemText(dialog, kImportStatus));
        okEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE);
    };
    std::optional<Logo> logo;
    {
        DialogScript script(L"Import picture: start-up logo",
                            {[&](HWND dialog) { ReadPath(dialog, file("cut.png")); },
                             [&](HWND dialog) {
                                 note(dialog);
                                 ReadPath(dialog, file("missing.png"));
                             },
                             [&](HWND dialog) {
                                 note(dialog);
                                 ReadPath(dialog, file("photo.bmp"));
                             },
                             [&](HWND dialog) {
                                 note(dialog);
                                 SendDlgItemMessageW(dialog, kImportInvertBox, BM_CLICK, 0, 0);
                             },
                             [&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }});
        logo = system.importPicture(kStartupSlot, {});
        EXPECT_TRUE(script.finished());
    }
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_FALSE(statuses[0].empty());
    EXPECT_EQ(statuses[0].find(L"Choose a picture"), std::wstring::npos) << Utf8(statuses[0]);
    EXPECT_EQ(statuses[1].rfind(L"Cannot read ", 0), 0u) << Utf8(statuses[1]);
    EXPECT_NE(statuses[2].find(L" of 48 \u00D7 46 pixels"), std::wstring::npos)
        << Utf8(statuses[2]);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, false, true}));
    convert::ConvertOptions inverted;
    inverted.invert = true;
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(*logo, convert::ConvertToLogo(convert::ReadPictureFile(convert::LoadedPictureDecoders,
                                                                     file("photo.bmp")),
                                            inverted));

    // The next import, in a new dialog, opens with Invert and the dropped file read; Cancel
    // hands nothing over.
    SystemFileDialogs later;
    later.setOwner(form.handle());
    bool invertKept = false;
    std::wstring status;
    {
        DialogScript script(L"Import picture: shut-down logo", {[&](HWND dialog) {
                                invertKept =
                                    IsDlgButtonChecked(dialog, kImportInvertBox) == BST_CHECKED;
                                status = ItemText(dialog, kImportStatus);
                                SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                            }});
        ImportSource dropped;
        dropped.path = file("photo.bmp");
        EXPECT_FALSE(later.importPicture(kShutdownSlot, dropped).has_value());
        EXPECT_TRUE(script.finished());
    }
    EXPECT_TRUE(invertKept);
    EXPECT_NE(status.find(L" of 48 \u00D7 46 pixels"), std::wstring::npos) << Utf8(status);
    _wputenv_s(L"APPDATA", savedAppData.c_str());
}

TEST_F(Win32Window, ThePortMenuKeepsTheChoiceForTheSelectedComNameInThePortFile) {
    const std::string portFile = file("gbp/ports.conf");
    form.setPortFile(portFile);
    form.choosePortDevice("\\\\.\\COM9");
    const std::string line = gbp::ports::PortName(form.selectedPort()) + "=\\\\.\\COM9\n";
    EXPECT_EQ(testing::ReadBytes(portFile), Bytes(line.begin(), line.end()));
    EXPECT_EQ(gbp::ports::MapPort(form.selectedPort(), portFile).device, "\\\\.\\COM9");
    EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
}  // namespace vantrel::win32
