// SPDX-License-Identifier: MIT
// The emulated device's NVM: entries kept as files in a folder, so that they survive a restart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace gbp::emulator {

class Store {
public:
    // Loads every entry file of `folder`, creating the folder if needed. Entry 1/3 is created
    // with the sample logo section when the folder has no file for it. Throws
    // std::runtime_error when the folder cannot be made or read, or when a file named like an
    // entry is not a regular file, cannot be read or holds more than 65,535 bytes; files with
    // other names are left alone.
    explicit Store(std::filesystem::path folder);

    // The entry's bytes, or nullptr when the device has no such entry.
    const std::vector<std::uint8_t>* find(std::uint8_t section, std::uint8_t entry) const;
    // Stores new content for an entry (creating it) through an atomic file replace. False, with
    // nothing changed, when the file cannot be written.
    bool replace(std::uint8_t section, std::uint8_t entry, std::vector<std::uint8_t> bytes);

    // "SS-EE.bin", section and entry in two hex digits each.
    static std::filesystem::path fileName(std::uint8_t section, std::uint8_t entry);

private:
    std::filesystem::path m_folder;
    std::map<std::uint16_t, std::vector<std::uint8_t>> m_entries;  // key: section << 8 | entry
};

}  // namespace gbp::emulator
