// SPDX-License-Identifier: MIT
// Entry files of the emulated device: loaded at start, written through on every change.
#include "Store.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "SampleLogos.h"

namespace gbp::emulator {
namespace {

// Upper bound on an entry file's size at load, the same 65,535-byte limit the error text names; a
// larger file stops the start rather than being cut.
constexpr std::uintmax_t kMaxEntryBytes = 65535;

// Packs an address into one map key with the section in the high byte: section 1, entry 3 gives
// 0x0103, so the map orders entries by section first, then entry.
std::uint16_t Key(std::uint8_t section, std::uint8_t entry) {
    return static_cast<std::uint16_t>(section << 8 | entry);
}

// Value of one hex digit in either case, or -1 for any other character, which makes KeyOf reject
// the name.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The key of a file named like fileName(), or -1.
int KeyOf(const std::string& name) {
    // Only the exact nine-character form "SS-EE.bin" passes, so the "SS-EE.bin.new" temporaries of
    // replace are skipped at load.
    if (name.size() != 9 || name[2] != '-' || name.substr(5) != ".bin") {
        return -1;
    }
    const int digits[4] = {HexDigit(name[0]), HexDigit(name[1]), HexDigit(name[3]),
                           HexDigit(name[4])};
    for (int d : digits) {
        if (d < 0) {
            return -1;
        }
    }
    // "01-03.bin" gives digits 0, 1, 0, 3 and key 0x0103, the same as Key(1, 3); a lowercase name
    // such as "0a-03.bin" yields the same key as "0A-03.bin".
    return (digits[0] << 12) | (digits[1] << 8) | (digits[2] << 4) | digits[3];
}

}  // namespace

std::filesystem::path Store::fileName(std::uint8_t section, std::uint8_t entry) {
    char name[16];
    // Each byte prints as two uppercase hex digits, so the longest name, "FF-FF.bin", takes 9
    // characters plus the terminator and fits the 16-byte buffer.
    std::snprintf(name, sizeof name, "%02X-%02X.bin", section, entry);
    return name;
}

Store::Store(std::filesystem::path folder) : m_folder(std::move(folder)) {
    // This call and the directory_iterator below throw std::filesystem::filesystem_error, a
    // std::runtime_error, when the folder cannot be made or listed.
    std::filesystem::create_directories(m_folder);
    for (const auto& item : std::filesystem::directory_iterator(m_folder)) {
        const int key = KeyOf(item.path().filename().string());
        if (key < 0) {
            continue;
        }
        // An entry file that cannot be loaded stops the start: serving without it would write
        // the sample or the host's data over it.
        std::error_code error;
        if (!item.is_regular_file(error)) {
            throw std::runtime_error("cannot read " + item.path().string() +
                                     ": not a regular file");
        }
        const std::uintmax_t size = item.file_size(error);
        if (error) {
            throw std::runtime_error("cannot read " + item.path().string() + ": " +
                                     error.message());
        }
        if (size > kMaxEntryBytes) {
            throw std::runtime_error(item.path().string() + " holds " + std::to_string(size) +
                                     " bytes, more than an entry's 65535");
        }
        std::ifstream in(item.path(), std::ios::binary);
        if (!in.is_open()) {
            throw std::runtime_error("cannot read " + item.path().string());
        }
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // The size is checked again after reading because the file may have grown between
        // file_size and the read.
        if (in.bad() || bytes.size() > kMaxEntryBytes) {
            throw std::runtime_error("cannot read " + item.path().string());
        }
        m_entries[static_cast<std::uint16_t>(key)] = std::move(bytes);
    }
    // The sample is written only when no 1/3 file was loaded, so a stored entry, even an empty
    // one, is not overwritten at start.
    if (!m_entries.contains(Key(1, 3)) && !replace(1, 3, SampleLogoSection())) {
        throw std::runtime_error("cannot write " + (m_folder / fileName(1, 3)).string());
    }
}

const std::vector<std::uint8_t>* Store::find(std::uint8_t section, std::uint8_t entry) const {
    const auto found = m_entries.find(Key(section, entry));
    // The pointer aims into m_entries; a later replace of the same entry changes the bytes it
    // shows.
    return found == m_entries.end() ? nullptr : &found->second;
}

bool Store::replace(std::uint8_t section, std::uint8_t entry, std::vector<std::uint8_t> bytes) {
    const std::filesystem::path target = m_folder / fileName(section, entry);
    std::filesystem::path temporary = target;
    // Writing beside the target and renaming over it keeps the old file whole if the write fails
    // midway.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The stream state after close covers open, write and flush failures; the partial
        // temporary is removed and the entry stays as it was, on disk and in memory.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The map changes only after the rename succeeded, so memory never holds content the folder
    // lacks.
    m_entries[Key(section, entry)] = std::move(bytes);
    return true;
}

}  // namespace gbp::emulator
