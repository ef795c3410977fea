// SPDX-License-Identifier: MIT
// The port group's right-click menu: this machine's serial ports, the choice kept in the port
// file.
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "app/Unit1.h"
#include "app/WindowControls.h"
#include "base/Error.h"
#include "device/ports/PortMap.h"

// Only stores the two places. portMenu reads them each time it is built, so a change takes effect
// at the next right-click. An empty portFile stands for DefaultPortFilePath().
void TForm1::setPortPlaces(const gbp::ports::SystemRoots& roots,
                           const std::filesystem::path& portFile) {
    m_systemRoots = roots;
    m_portFile = portFile;
}

// Builds a new menu on every call, parented to the window and handed to the caller. It holds a
// disabled title naming the selected COM name and its mapped device, then one checkable action per
// serial port found under m_systemRoots.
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
    // relative_path() drops the leading root, so "/dev/ttyUSB0" is looked up under
    // m_systemRoots.dev, which tests point at a fake tree. When the error code is set,
    // weakly_canonical gives an empty path, hence the !current.empty() test below.
    const std::filesystem::path current = std::filesystem::weakly_canonical(
        m_systemRoots.dev / std::filesystem::path(mapping.device).relative_path(), ignored);
    const std::vector<gbp::ports::SerialPort> ports = gbp::ports::ListSerialPorts(m_systemRoots);
    for (const gbp::ports::SerialPort& port : ports) {
        QString text = QString::fromStdString(port.device);
        // The label adds the USB product name when there is one, else the driver in parentheses,
        // else it is the bare device name.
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
        // Checked when the mapping names this port by its plain or by-id name, or when both names
        // resolve to the same file.
        action->setChecked(mapping.device == port.device || mapping.device == port.byId ||
                           (!current.empty() && here == current));
        // com, device and portFile are captured by value because the action's lambda outlives this
        // loop iteration and the port it reads.
        const std::string device = port.device;
        connect(action, &QAction::triggered, this, [this, com, device, portFile] {
            runHandler([&] { gbp::ports::SetPort(com, device, portFile, m_systemRoots.dev); });
        });
    }
    if (ports.empty()) {
        menu->addAction(tr("No serial ports found"))->setEnabled(false);
    }
    return menu;
}
