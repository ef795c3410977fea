// SPDX-License-Identifier: MIT
// The scope guard: its function runs once however the scope ends, and never once dismissed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/ScopeGuard.h"

namespace vantrel {
namespace {

TEST(ScopeGuard, RunsOnReturnAndOnExceptionButNotWhenDismissed) {
    int runs = 0;
    {
        const ScopeGuard guard([&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(
        {
            const ScopeGuard guard([&runs] { ++runs; });
            throw std::runtime_error("load failed");
        },
        std::runtime_error);
    EXPECT_EQ(runs, 2);
    {
        ScopeGuard guard([&runs] { ++runs; });
        guard.dismiss();
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace vantrel
