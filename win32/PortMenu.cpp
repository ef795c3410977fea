// SPDX-License-Identifier: MIT
// The port group's right-click menu, as on Linux: the COM ports Windows knows, the one the
// selected COM name stands for checked, the choice kept in the port file.
#include <vector>

#include "device/ports/PortMap.h"
#include "win32/MainWindow.h"
#include "win32/Text.h"

namespace vantrel::win32 {
namespace {

// Menu identifiers of the listed ports: the first port's, then one up for each further one.
constexpr UINT kFirstPortCommand = 100;

bool SameDevice(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(Wide(a).c_str(), -1, Wide(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::filesystem::path TForm1::portFile() const {
    return m_portFile.empty() ? gbp::ports::DefaultPortFilePath() : m_portFile;
}

void TForm1::choosePortDevice(const std::string& device) {
    runHandler([&] { gbp::ports::SetPort(selectedPort(), device, portFile()); });
}

void TForm1::portMenu(POINT screen) {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    const int com = selectedPort();
    const gbp::ports::Mapping mapping = gbp::ports::MapPort(com, portFile());
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0,
                Wide(gbp::ports::PortName(com) + " is " + mapping.device).c_str());
    if (mapping.source == gbp::ports::Source::Environment) {
        AppendMenuW(
            menu, MF_STRING | MF_GRAYED, 0,
            Wide("(set by " + mapping.origin + ", which a choice here does not change)").c_str());
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const std::vector<gbp::ports::SerialPort> ports = gbp::ports::ListSerialPorts();
    UINT id = kFirstPortCommand;
    for (const gbp::ports::SerialPort& port : ports) {
        std::string text = port.device;
        if (!port.driver.empty()) {
            text += " (" + port.driver + ")";
        }
        AppendMenuW(menu,
                    MF_STRING | (SameDevice(port.device, mapping.device) ? UINT{MF_CHECKED} : 0u),
                    id++, Wide(text).c_str());
    }
    if (ports.empty()) {
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, L"No serial ports found");
    }
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                         screen.x, screen.y, 0, m_window, nullptr));
    DestroyMenu(menu);
    if (chosen >= kFirstPortCommand && chosen - kFirstPortCommand < ports.size()) {
        choosePortDevice(ports[chosen - kFirstPortCommand].device);
    }
}

}  // namespace vantrel::win32
