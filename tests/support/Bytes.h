// SPDX-License-Identifier: MIT
// Byte strings for fixtures: whole-file reads and writes, and little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vantrel::testing {

using Bytes = std::vector<std::uint8_t>;

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // Truncates an existing file; a failed open leaves the stream bad, so it too ends in the throw
    // below.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

// The whole file; throws when it cannot be opened.
inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Reading through the stream buffer in binary mode takes every byte unchanged up to end of
    // file.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole file, or nothing when it is missing or cannot be read.
inline Bytes ReadBytesOrEmpty(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no bytes, so a missing file and an empty one both give
    // an empty result.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Writes only the low 16 bits, low byte first.
inline void AppendU16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
inline void AppendU32(Bytes& out, std::uint32_t value) {
    AppendU16(out, value & 0xFFFF);
    AppendU16(out, value >> 16);
}
// at() throws std::out_of_range past the end instead of growing the bytes.
inline void SetU16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
// The low half is written before the high one, so when only at + 1 fits, those two bytes change
// before the throw.
inline void SetU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    SetU16(bytes, at, value & 0xFFFF);
    SetU16(bytes, at + 2, value >> 16);
}

}  // namespace vantrel::testing
