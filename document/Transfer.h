// SPDX-License-Identifier: MIT
// Download and Upload: the document's logo section moved to and from NVM entry 1/3 of the device
// through the device library. Nothing else in the program calls the library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Error.h"
#include "document/Document.h"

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

// The steps of a transfer, in the order they come.
enum class TransferStep {
    Initializing,  // opening GBP mode
    Reading,       // reading the entry (Download, and Upload's backup)
    Erasing,
    Writing,
    Closing,  // ending GBP mode
};

// The status text of a step as the window's caption shows it ("Reading NVM entry ...").
const char* TransferStepText(TransferStep step);

// What a caller hears while a transfer runs, each at the moment it happens. A failure is told
// here while GBP mode is still open, and comes back in the result as well.
struct TransferEvents {
    std::function<void(TransferStep)> step;
    std::function<void(const Error&)> failed;
};

// What a Download did: which slots it decoded, or the failure. The failure's text is the
// device box's ("Unable to read NVM entry"), its details the device library's cause.
[[nodiscard]] Result<Decoded> Download(Document& document, const DevicePort& port,
                                       const TransferEvents& events = {});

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
    // The slots decoded once the link closed; only when the upload got as far as the erase.
    std::optional<Decoded> decoded;
    // What stopped the upload, if anything.
    std::optional<Error> failure;

    bool ok() const { return !failure.has_value(); }
    // The bytes sent, when the section was written.
    std::uint32_t bytesWritten = 0;
};

// "Upload" on a port. Refuses a section whose block 1 or block 2 fails the header test
// ("Invalid logo section") or that has nothing to send, before any library call. Otherwise reads
// the entry and keeps it with KeepBackup (unless switched off), then erases the entry and writes
// sectionLength() bytes. A failed read or backup stops before the erase.
[[nodiscard]] UploadResult Upload(Document& document, const DevicePort& port,
                                  const UploadOptions& options = {},
                                  const TransferEvents& events = {});

}  // namespace vantrel
