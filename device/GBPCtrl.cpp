// GBPCtrl: one call into the device library per routine.
#include "device/GBPCtrl.h"

#include "gbp/gbp.h"

namespace vantrel::GBPCtrl {

std::int32_t InitGBPMode(std::uint8_t port) {
    // The leading :: names the library's global function; without it the call would resolve to
    // this same wrapper in vantrel::GBPCtrl and recurse.
    return ::InitGBPMode(port);
}

std::int32_t ReadNVMFile(std::uint8_t section, std::uint8_t entry, std::uint8_t* data,
                         std::uint32_t capacity) {
    // Pointer and capacity reach the library unchanged; nothing here checks that data holds
    // capacity bytes.
    return ::ReadNVMFile(section, entry, data, capacity);
}

std::int32_t ClearNVMFile(std::uint8_t section, std::uint8_t entry) {
    return ::ClearNVMFile(section, entry);
}

std::int32_t WriteNVMFile(std::uint8_t section, std::uint8_t entry, const std::uint8_t* data,
                          std::uint32_t length) {
    return ::WriteNVMFile(section, entry, data, length);
}

std::int32_t EndGBPMode() {
    return ::EndGBPMode();
}

}  // namespace vantrel::GBPCtrl
