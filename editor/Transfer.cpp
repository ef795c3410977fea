// Download and Upload: the logo section moved to and from NVM entry 1/3 of the device through
// the device library, with the caption as status line and device failures shown in "Error" boxes.
// Nothing else in the program calls the library.
#include "editor/Transfer.h"

#include <memory>
#include <string>

#include "editor/SlotDrawing.h"
#include "gbp/gbp.h"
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

void Upload(EditorState& state, UserInterface& ui, const DevicePort& port) {
    TitleOnExit title(state);
    // Before any section has been decoded both block sizes are 0: erasing the entry and
    // writing nothing would only destroy the device's logos.
    if (state.sectionLength() == 0) {
        ShowError(ui, "No logo section to upload");
        return;
    }
    state.setCaption("Initializing GBP mode ...");
    if (OpenGbpMode(port) != 0) {
        ShowError(ui, "Unable to initialize GBP mode");
        return;
    }
    GbpMode mode;
    state.setCaption("Erasing NVM entry ...");
    if (::ClearNVMFile(kLogoSectionNumber, kLogoEntryNumber) != 0) {
        // Writing after a failed erase would append to whatever the entry still holds.
        ShowError(ui, "Unable to erase NVM entry");
    } else {
        state.setCaption("Writing NVM entry ...");
        if (::WriteNVMFile(kLogoSectionNumber, kLogoEntryNumber, state.section.data(),
                           state.sectionLength()) != 0) {
            ShowError(ui, "Unable to write NVM entry");
        }
    }
    state.setCaption("Closing GBP mode ...");
    mode.close();
    DecodeBothSlots(state);
}

}  // namespace vantrel
