// SPDX-License-Identifier: MIT
// Setting and clearing environment variables in tests, on POSIX systems and on Windows alike.
#pragma once

#include <stdlib.h>

#include <string>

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

}  // namespace vantrel::testing
