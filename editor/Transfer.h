// Download and Upload: the logo section moved between the SectionBuffer and NVM entry 1/3 of
// the device, through the device library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/EditorState.h"
#include "editor/UserInterface.h"

namespace vantrel {

// The port a transfer opens: COM1 to COM6 by number, as the window's port group gives it (the
// device library maps the number to a device), or a device named by its path.
struct DevicePort {
    // Implicit, so that the window's port number is a port as it stands.
    DevicePort(std::uint8_t comNumber) : number(comNumber) {}
    static DevicePort Device(std::string path) {
        DevicePort port(0);
        port.device = std::move(path);
        return port;
    }

    std::uint8_t number = 0;  // 1 to 6; 0 when `device` names the port
    std::string device;
};

// "Download" on a port. Device failures are shown in "Error" boxes through `ui`; the caption
// returns to WindowTitle on every path.
void Download(EditorState& state, UserInterface& ui, const DevicePort& port);

struct UploadOptions {
    // Whether the device's entry is read and kept in BackupFolder() before it is erased.
    bool backup = true;
    // Runs once the backup is kept (its path; empty without one), right before the erase.
    std::function<void(const std::string& backupPath)> beforeErase;
    // Runs once the erase and the write have ended, whatever their outcome, whenever
    // beforeErase ran: between the two the device's entry is not whole.
    std::function<void()> afterWrite;

    // No read before the erase: the library calls of an Upload without backups.
    static UploadOptions withoutBackup() {
        UploadOptions options;
        options.backup = false;
        return options;
    }
};

struct UploadResult {
    // The backup holding what the entry held before the erase: a new file or, when the newest
    // backup held the same bytes, that one. Empty when none was kept.
    std::string backupPath;
    bool erased = false;   // ClearNVMFile was called: the device's entry may be gone
    bool written = false;  // the section was written and checked
};

// "Upload" on a port. Refuses a section whose block 1 or block 2 fails the header test
// ("Invalid logo section") or that has nothing to send, before any library call. Otherwise reads
// the entry and keeps it with KeepBackup (unless switched off), then erases the entry and writes
// SectionLength bytes. A failed read or backup stops before the erase. Failures are shown in
// "Error" boxes through `ui`; the caption returns to WindowTitle on every path.
UploadResult Upload(EditorState& state, UserInterface& ui, const DevicePort& port,
                    const UploadOptions& options = {});

}  // namespace vantrel
