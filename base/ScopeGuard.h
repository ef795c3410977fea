// SPDX-License-Identifier: MIT
// A scope guard: runs a function when the scope it belongs to ends, however it ends.
#pragma once

#include <utility>

namespace vantrel {

// Runs `onExit` once when the guard goes, by return or by exception, unless dismissed. The
// function must not throw.
template <typename OnExit>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(OnExit onExit) : m_onExit(std::move(onExit)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() {
        if (m_armed) {
            m_onExit();
        }
    }

    // The function will not run.
    void dismiss() { m_armed = false; }

private:
    OnExit m_onExit;
    bool m_armed = true;
};

}  // namespace vantrel
