// SPDX-License-Identifier: MIT
// A throw-away folder for one test.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <stdlib.h>
#endif

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

namespace vantrel::testing {

// A folder under /tmp, removed with everything in it at the end, whatever modes the test left.
class TempFolder {
public:
    TempFolder() {
#ifdef _WIN32
        // Windows has no mkdtemp: a new name in the system's temporary folder, made by us alone.
        static unsigned serial = 0;
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned attempt = 0; attempt < 1000 && m_path.empty(); ++attempt) {
            const auto candidate = base / ("vantrel-test-" + std::to_string(::_getpid()) + "-" +
                                           std::to_string(serial++));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                m_path = candidate;
            }
        }
        if (m_path.empty()) {
            throw std::runtime_error("cannot create a temporary folder");
        }
#else
        std::string name = "/tmp/vantrel-test-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = name;
#endif
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_path, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const {
        return m_path;
    }
    std::string operator/(const std::string& name) const {
        return (m_path / name).string();
    }

    // Writes a fixture file into the folder; its full path.
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string path = *this / name;
        WriteBytes(path, bytes);
        return path;
    }

    // The names in the folder, sorted; hidden ones included, so a left-over temporary shows.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace vantrel::testing
