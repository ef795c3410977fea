// SPDX-License-Identifier: MIT
// Download and Upload through the device library: each step announced, each failure told at the
// moment it happens and returned with the library's cause.
#include "document/Transfer.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/Backup.h"
#include "document/BackupOrigin.h"
#include "gbp/gbp.h"
#include "logo/LogoBlock.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kLogoSectionNumber = 1;
constexpr std::uint8_t kLogoEntryNumber = 3;

// Holds GBP mode open from a successful InitGBPMode: close() ends it on the normal path, the
// destructor when an exception leaves the operation. EndGBPMode runs exactly once either way.
class GbpMode {
public:
    GbpMode() = default;
    ~GbpMode() { close(); }
    GbpMode(const GbpMode&) = delete;
    GbpMode& operator=(const GbpMode&) = delete;

    void close() {
        if (m_open) {
            m_open = false;
            ::EndGBPMode();
        }
    }

private:
    bool m_open = true;
};

// Announces steps and failures to the caller's events, those it listens to.
class Reporter {
public:
    explicit Reporter(const TransferEvents& events) : m_events(events) {}

    void step(TransferStep step) const {
        if (m_events.step) {
            m_events.step(step);
        }
    }
    // Tells the failure now and hands it back for the result.
    Error fail(Error error) const {
        if (m_events.failed) {
            m_events.failed(error);
        }
        return error;
    }
    // A failed library call: its box's text, with the library's own account of why.
    Error failDevice(const char* text) const {
        const char* cause = ::GBPLastErrorText();
        return fail(Error(ErrorKind::Device, text, cause != nullptr ? cause : ""));
    }

private:
    const TransferEvents& m_events;
};

// Opens GBP mode on the port: 0 on success, as the library's functions answer.
std::int32_t OpenGbpMode(const DevicePort& port) {
    return port.device.empty() ? ::InitGBPMode(port.number)
                               : ::InitGBPModeOnDevice(port.device.c_str());
}

bool HoldsTwoValidBlocks(const SectionBuffer& section) {
    return ReadBlockHeader(section, kStartupSlot).valid() &&
           ReadBlockHeader(section, kShutdownSlot).valid();
}

// Reads the whole entry, byte for byte, and keeps it in the backup folder. The path of the
// backup, or empty for an empty entry; or the failure with the box's text.
Result<std::string> BackUpEntry(const Reporter& report, const DevicePort& port) {
    std::uint32_t length = 0;
    if (::GetNVMFileLength(kLogoSectionNumber, kLogoEntryNumber, &length) != 0) {
        return report.failDevice("Unable to read NVM entry");
    }
    if (length == 0) {
        return std::string();
    }
    // The library reports at most 65,535 bytes; the bound keeps a stand-in from asking for more.
    std::vector<std::uint8_t> entry(std::min<std::size_t>(length, kSectionBufferSize));
    if (::ReadNVMFile(kLogoSectionNumber, kLogoEntryNumber, entry.data(),
                      static_cast<std::uint32_t>(entry.size())) != 0) {
        return report.failDevice("Unable to read NVM entry");
    }
    std::string path;
    try {
        path = KeepBackup(BackupFolder(), entry, std::time(nullptr));
    } catch (const Error& error) {
        return report.fail(error);
    }
    // The backup is what matters: a note of its origin that cannot be written stops nothing.
    (void)RecordBackupOrigin(path, OriginOf(port));
    return path;
}

}  // namespace

const char* TransferStepText(TransferStep step) {
    switch (step) {
        case TransferStep::Initializing:
            return "Initializing GBP mode ...";
        case TransferStep::Reading:
            return "Reading NVM entry ...";
        case TransferStep::Erasing:
            return "Erasing NVM entry ...";
        case TransferStep::Writing:
            return "Writing NVM entry ...";
        case TransferStep::Closing:
            return "Closing GBP mode ...";
    }
    return "";
}

Result<Decoded> Download(Document& document, const DevicePort& port, const TransferEvents& events) {
    const Reporter report(events);
    report.step(TransferStep::Initializing);
    if (OpenGbpMode(port) != 0) {
        return report.failDevice("Unable to initialize GBP mode");
    }
    GbpMode mode;
    // The entry lands in a buffer of its own, so that a failed read leaves the section and the
    // logos as they were. Bytes the read does not store stay zero.
    auto received = std::make_unique<SectionBuffer>();
    ResetSection(*received);
    report.step(TransferStep::Reading);
    // A capacity of 0 stands for the library's whole 65,535 bytes, the size of the buffer.
    std::optional<Error> failure;
    if (::ReadNVMFile(kLogoSectionNumber, kLogoEntryNumber, received->data(), 0) != 0) {
        failure = report.failDevice("Unable to read NVM entry");
    }
    report.step(TransferStep::Closing);
    mode.close();
    if (failure) {
        return *failure;
    }
    return document.takeSection(*received);
}

UploadResult Upload(Document& document, const DevicePort& port, const UploadOptions& options,
                    const TransferEvents& events) {
    const Reporter report(events);
    UploadResult result;
    // The slots keep showing the logos decoded before, so a block that fails the test would go
    // out as whatever bytes stand there, cut at a length those older logos give.
    if (!HoldsTwoValidBlocks(document.section)) {
        result.failure = report.fail(Error("Invalid logo section", ErrorKind::InvalidSection));
        return result;
    }
    // A section file cut short would go out with zeros in place of the rows it never held.
    if (const std::optional<LogoSlot> cut = document.cutShortSlot()) {
        const BlockHeader header = ReadBlockHeader(document.section, *cut);
        result.failure = report.fail(Error(
            ErrorKind::InvalidSection, "Invalid logo section",
            "The section ends at byte " + std::to_string(document.heldBytes()) + ", but logo " +
                std::to_string(SlotNumber(*cut)) + " (" + std::to_string(header.width) + " × " +
                std::to_string(header.height) + ") needs bytes " + std::to_string(header.offset) +
                " to " + std::to_string(header.offset + header.size()) + "."));
        return result;
    }
    // Before any section has been decoded both block sizes are 0: erasing the entry and
    // writing nothing would only destroy the device's logos.
    if (document.sectionLength() == 0) {
        result.failure = report.fail(Error("No logo section to upload", ErrorKind::InvalidSection));
        return result;
    }
    report.step(TransferStep::Initializing);
    if (OpenGbpMode(port) != 0) {
        result.failure = report.failDevice("Unable to initialize GBP mode");
        return result;
    }
    GbpMode mode;
    if (options.backup) {
        report.step(TransferStep::Reading);
        Result<std::string> backup = BackUpEntry(report, port);
        if (!backup) {
            result.failure = backup.error();
            report.step(TransferStep::Closing);
            mode.close();
            return result;
        }
        result.backupPath = *backup;
    }
    if (options.beforeErase) {
        options.beforeErase(result.backupPath);
    }
    const char* failure = nullptr;
    // The caller hears of the end of the erase and the write however the step is left.
    Result<void> step = Attempt([&] {
        report.step(TransferStep::Erasing);
        result.erased = true;
        if (::ClearNVMFile(kLogoSectionNumber, kLogoEntryNumber) != 0) {
            // Writing after a failed erase would append to whatever the entry still holds.
            failure = "Unable to erase NVM entry";
            return;
        }
        report.step(TransferStep::Writing);
        const std::uint32_t length = document.sectionLength();
        result.written = ::WriteNVMFile(kLogoSectionNumber, kLogoEntryNumber,
                                        document.section.data(), length) == 0;
        result.bytesWritten = result.written ? length : 0;
        if (result.written) {
            document.markKept();
        }
        failure = result.written ? nullptr : "Unable to write NVM entry";
    });
    if (options.afterWrite) {
        options.afterWrite();
    }
    std::move(step).take();
    if (failure != nullptr) {
        result.failure = report.failDevice(failure);
    }
    report.step(TransferStep::Closing);
    mode.close();
    result.decoded = document.decodeBoth();
    return result;
}

}  // namespace vantrel
