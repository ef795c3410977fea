// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets: a private scratch folder for files that go through the
// real file-reading path, a reader of the fuzz input, and the one way an invariant fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace vantrel::fuzz {

// A folder of its own under $TMPDIR (else /tmp), made once per process and removed at exit.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes `bytes` as the whole content of `name` in the folder; returns the file's path.
    std::string write(const std::string& name, std::span<const std::uint8_t> bytes) const;

private:
    std::string m_path;
};

// Takes the fuzz input apart front to back; past its end every read gives zeros.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> input) : m_input(input) {}

    bool empty() const { return m_input.empty(); }
    std::uint8_t byte();
    std::uint16_t le16();
    // Up to `count` bytes, fewer when the input ends first.
    std::span<const std::uint8_t> bytes(std::size_t count);

private:
    std::span<const std::uint8_t> m_input;
};

// A broken invariant: says which and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void Violated(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) {
        Violated(what);
    }
}

}  // namespace vantrel::fuzz
