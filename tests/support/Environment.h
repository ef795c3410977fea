// SPDX-License-Identifier: MIT
// Setting and clearing environment variables in tests, on POSIX systems and on Windows alike.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace vantrel::testing {

inline void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline void ClearEnvironment(const std::string& name) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");
#else
    ::unsetenv(name.c_str());
#endif
}

// Sets an environment variable to UTF-8 text for one scope (unsets it when `value` is nothing),
// then puts back what it was. On Windows through the wide environment, which holds any text.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : m_name(std::move(name)), m_old(Get(m_name)) {
        Put(m_name, value);
    }
    ~ScopedEnvironment() { Put(m_name, m_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
#ifdef _WIN32
    static std::wstring Wide(const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
    }
    static std::optional<std::string> Get(const std::string& name) {
        const wchar_t* value = ::_wgetenv(Wide(name).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        const std::u8string utf8 = std::filesystem::path(value).u8string();
        return std::string(utf8.begin(), utf8.end());
    }
    static void Put(const std::string& name, const std::optional<std::string>& value) {
        ::_wputenv_s(Wide(name).c_str(), value ? Wide(*value).c_str() : L"");
    }
#else
    static std::optional<std::string> Get(const std::string& name) {
        const char* value = ::getenv(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Put(const std::string& name, const std::optional<std::string>& value) {
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
#endif

    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace vantrel::testing
