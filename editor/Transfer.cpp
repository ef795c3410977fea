// Download and Upload: the logo section moved to and from NVM entry 1/3 of the device through
// the device library, with the caption as status line and device failures shown in "Error" boxes.
// Nothing else in the program calls the library.
#include "editor/Transfer.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "editor/Backup.h"
#include "editor/SlotDrawing.h"
#include "gbp/gbp.h"
#include "logo/LogoBlock.h"
#include "logo/LogoSection.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kLogoSectionNumber = 1;
constexpr std::uint8_t kLogoEntryNumber = 3;
constexpr const char* kErrorTitle = "Error";

// Returns the caption to WindowTitle when the operation ends, however it ends.
class TitleOnExit {
public:
    explicit TitleOnExit(EditorState& state) : m_state(state) {}
    ~TitleOnExit() {
        try {
            m_state.setCaption(WindowTitle);
        } catch (...) {
            // A caption listener that fails must not turn an unwinding into termination.
        }
    }
    TitleOnExit(const TitleOnExit&) = delete;
    TitleOnExit& operator=(const TitleOnExit&) = delete;

private:
    EditorState& m_state;
};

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

// Opens GBP mode on the port: 0 on success, as the library's functions answer.
std::int32_t OpenGbpMode(const DevicePort& port) {
    return port.device.empty() ? ::InitGBPMode(port.number)
                               : ::InitGBPModeOnDevice(port.device.c_str());
}

void ShowError(UserInterface& ui, const char* text) {
    ui.messageBox(text, kErrorTitle);
}

void DecodeBothSlots(EditorState& state) {
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
}

bool HoldsTwoValidBlocks(const SectionBuffer& section) {
    return ReadBlockHeader(section, kStartupSlot).valid() &&
           ReadBlockHeader(section, kShutdownSlot).valid();
}

// Reads the whole entry, byte for byte, and keeps it in the backup folder. The path of the
// backup, or empty for an empty entry. Throws Error with the box's text when the read fails or
// the file cannot be written.
std::string BackUpEntry() {
    std::uint32_t length = 0;
    if (::GetNVMFileLength(kLogoSectionNumber, kLogoEntryNumber, &length) != 0) {
        throw Error("Unable to read NVM entry");
    }
    if (length == 0) {
        return {};
    }
    // The library reports at most 65,535 bytes; the bound keeps a stand-in from asking for more.
    std::vector<std::uint8_t> entry(std::min<std::size_t>(length, kSectionBufferSize));
    if (::ReadNVMFile(kLogoSectionNumber, kLogoEntryNumber, entry.data(),
                      static_cast<std::uint32_t>(entry.size())) != 0) {
        throw Error("Unable to read NVM entry");
    }
    return KeepBackup(BackupFolder(), entry, std::time(nullptr));
}

// Runs the caller's afterWrite when the erase-and-write step is left, also by an exception.
class AfterWrite {
public:
    explicit AfterWrite(const std::function<void()>& callback) : m_callback(callback) {}
    ~AfterWrite() {
        try {
            if (m_callback) {
                m_callback();
            }
        } catch (...) {
            // An unwinding must not turn into termination.
        }
    }
    AfterWrite(const AfterWrite&) = delete;
    AfterWrite& operator=(const AfterWrite&) = delete;

private:
    const std::function<void()>& m_callback;
};

}  // namespace

void Download(EditorState& state, UserInterface& ui, const DevicePort& port) {
    TitleOnExit title(state);
    state.setCaption("Initializing GBP mode ...");
    if (OpenGbpMode(port) != 0) {
        ShowError(ui, "Unable to initialize GBP mode");
        return;
    }
    GbpMode mode;
    // The entry lands in a buffer of its own, so that a failed read leaves the section, the
    // pictures and the buttons as they were. Bytes the read does not store stay zero.
    auto received = std::make_unique<SectionBuffer>();
    ResetSection(*received);
    state.setCaption("Reading NVM entry ...");
    // A capacity of 0 stands for the library's whole 65,535 bytes, the size of the buffer.
    const std::int32_t read =
        ::ReadNVMFile(kLogoSectionNumber, kLogoEntryNumber, received->data(), 0);
    if (read != 0) {
        ShowError(ui, "Unable to read NVM entry");
    }
    state.setCaption("Closing GBP mode ...");
    mode.close();
    if (read != 0) {
        return;
    }
    // The received buffer was cleared before the read: this is the reset section, then the entry.
    state.section = *received;
    DecodeBothSlots(state);
    state.saveBmpEnabled = {true, true};
}

UploadResult Upload(EditorState& state, UserInterface& ui, const DevicePort& port,
                    const UploadOptions& options) {
    TitleOnExit title(state);
    UploadResult result;
    // The slots keep showing the logos decoded before, so a block that fails the test would go
    // out as whatever bytes stand there, cut at a length those older logos give.
    if (!HoldsTwoValidBlocks(state.section)) {
        ShowError(ui, "Invalid logo section");
        return result;
    }
    // Before any section has been decoded both block sizes are 0: erasing the entry and
    // writing nothing would only destroy the device's logos.
    if (state.sectionLength() == 0) {
        ShowError(ui, "No logo section to upload");
        return result;
    }
    state.setCaption("Initializing GBP mode ...");
    if (OpenGbpMode(port) != 0) {
        ShowError(ui, "Unable to initialize GBP mode");
        return result;
    }
    GbpMode mode;
    if (options.backup) {
        state.setCaption("Reading NVM entry ...");
        std::optional<std::string> failure;
        try {
            result.backupPath = BackUpEntry();
        } catch (const Error& error) {
            failure = error.what();
        }
        if (failure) {
            ShowError(ui, failure->c_str());
            state.setCaption("Closing GBP mode ...");
            mode.close();
            return result;
        }
    }
    if (options.beforeErase) {
        options.beforeErase(result.backupPath);
    }
    const char* failure = nullptr;
    {
        AfterWrite afterWrite(options.afterWrite);
        state.setCaption("Erasing NVM entry ...");
        result.erased = true;
        if (::ClearNVMFile(kLogoSectionNumber, kLogoEntryNumber) != 0) {
            // Writing after a failed erase would append to whatever the entry still holds.
            failure = "Unable to erase NVM entry";
        } else {
            state.setCaption("Writing NVM entry ...");
            result.written = ::WriteNVMFile(kLogoSectionNumber, kLogoEntryNumber,
                                            state.section.data(), state.sectionLength()) == 0;
            failure = result.written ? nullptr : "Unable to write NVM entry";
        }
    }
    if (failure != nullptr) {
        ShowError(ui, failure);
    }
    state.setCaption("Closing GBP mode ...");
    mode.close();
    DecodeBothSlots(state);
    return result;
}

}  // namespace vantrel
