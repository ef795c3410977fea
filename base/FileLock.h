// SPDX-License-Identifier: MIT
// An exclusive lock on a lock file, for a read, change and replace of another file that several
// processes may make at once.
#pragma once

#include <cstdint>
#include <string>

#include "base/Error.h"

namespace vantrel {

// Held from Acquire() until the object goes (or its process ends, however it ends). Locks taken
// through separate FileLock objects exclude each other, within one process too.
class FileLock {
public:
    // Opens `path`, creating it when it is missing (its folder must exist), and waits until no
    // one else holds its lock. The failure's cause() is the system's error.
    [[nodiscard]] static Result<FileLock> Acquire(const std::string& path);

    FileLock(FileLock&& other) noexcept : m_handle(other.m_handle) { other.m_handle = kNone; }
    FileLock& operator=(FileLock&& other) noexcept {
        if (this != &other) {
            release();
            m_handle = other.m_handle;
            other.m_handle = kNone;
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

private:
    static constexpr std::intptr_t kNone = -1;
    explicit FileLock(std::intptr_t handle) : m_handle(handle) {}
    void release();

    std::intptr_t m_handle = kNone;  // the open lock file: a descriptor or a HANDLE
};

}  // namespace vantrel
