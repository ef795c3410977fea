// SPDX-License-Identifier: MIT
// Running out of memory on purpose: while an AllocationLimit lives, every allocation through
// operator new larger than its limit throws std::bad_alloc, as a large request on a full machine
// does.
#pragma once

#include <cstddef>

namespace vantrel::testing {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestBytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace vantrel::testing
