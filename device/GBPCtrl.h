// GBPCtrl: the forwarding routines of the device library. All device access of the program
// goes through these five routines; nothing else calls the library.
#pragma once

#include <cstdint>

namespace vantrel::GBPCtrl {

// Each routine calls the library function of the same name once, with the same arguments, and
// returns its result unchanged: 0 for success, a library error code otherwise.
std::int32_t InitGBPMode(std::uint8_t port);
std::int32_t ReadNVMFile(std::uint8_t section, std::uint8_t entry, std::uint8_t* data,
                         std::uint32_t capacity);
std::int32_t ClearNVMFile(std::uint8_t section, std::uint8_t entry);
std::int32_t WriteNVMFile(std::uint8_t section, std::uint8_t entry, const std::uint8_t* data,
                          std::uint32_t length);
std::int32_t EndGBPMode();

}  // namespace vantrel::GBPCtrl
