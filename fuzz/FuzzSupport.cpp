// SPDX-License-Identifier: MIT
// The fuzz targets' scratch folder and input reader.
#include "FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vantrel::fuzz {

// An unset or empty TMPDIR gives the pattern "/tmp/vantrel-fuzz-XXXXXX"; a failure throws rather
// than aborts.
ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vantrel-fuzz-XXXXXX";
    // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    }
    m_path = name.data();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::write(const std::string& name,
                                 std::span<const std::uint8_t> bytes) const {
    const std::string path = m_path + "/" + name;
    // O_TRUNC makes each call replace the whole file, so no tail of a longer earlier input
    // remains.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Violated("the scratch file cannot be created");
    }
    std::size_t done = 0;
    // A write may store fewer bytes than asked, so it repeats until all are out; an empty span
    // skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            Violated("the scratch file cannot be written");
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

std::uint8_t InputReader::byte() {
    if (m_input.empty()) {
        return 0;
    }
    const std::uint8_t value = m_input.front();
    m_input = m_input.subspan(1);
    return value;
}

std::uint16_t InputReader::le16() {
    // Read in its own statement because the operands of | are unsequenced: bytes 0x34 then 0x12
    // give 0x1234.
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
}

std::span<const std::uint8_t> InputReader::bytes(std::size_t count) {
    // With 3 bytes left, bytes(5) returns those 3 and empties the input.
    const std::span<const std::uint8_t> taken = m_input.first(std::min(count, m_input.size()));
    m_input = m_input.subspan(taken.size());
    return taken;
}

}  // namespace vantrel::fuzz
