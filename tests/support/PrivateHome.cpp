// SPDX-License-Identifier: MIT
// Compiled into every test program: before any test runs, HOME and the XDG folders point into a
// fresh temporary folder, removed when the program ends, so that no test reads or writes the
// user's configuration or data (the port file, backups, Qt's shared QtProject.conf).
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class PrivateHome {
public:
    PrivateHome() {
        std::string name = "/tmp/vantrel-home-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            return;
        }
        m_path = name;
        m_owner = ::getpid();
        ::setenv("HOME", name.c_str(), 1);
        const std::pair<const char*, const char*> folders[] = {
            {"XDG_CONFIG_HOME", "/.config"},
            {"XDG_DATA_HOME", "/.local/share"},
            {"XDG_CACHE_HOME", "/.cache"},
            {"XDG_STATE_HOME", "/.local/state"},
        };
        for (const auto& [variable, folder] : folders) {
            std::error_code ignored;
            std::filesystem::create_directories(name + folder, ignored);
            ::setenv(variable, (name + folder).c_str(), 1);
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    ~PrivateHome() {
        // A forked child that returns from main() must not take its parent's folder away.
        if (!m_path.empty() && ::getpid() == m_owner) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }

private:
    std::string m_path;
    pid_t m_owner = 0;
};

const PrivateHome g_home;

}  // namespace
