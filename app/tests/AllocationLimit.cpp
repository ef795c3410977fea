// SPDX-License-Identifier: MIT
// The test program's own operator new, which refuses requests above the limit in force.
#include "app/tests/AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// This is the largest request allowed. The maximum size_t means no limit. The value is atomic
// because any thread may allocate while a test changes it, and relaxed order is enough since it
// guards no other data.
std::atomic<std::size_t> g_largest{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t bytes) {
    if (bytes > g_largest.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
    // malloc keeps a sanitizer's view of every block.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(std::size_t bytes) {
    return Allocate(bytes);
}

void* operator new[](std::size_t bytes) {
    return Allocate(bytes);
}

// The nothrow forms turn the same refusal, or a failed malloc, into nullptr instead of an
// exception.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

// Every new form above allocates with malloc, so every delete form frees with std::free. The sized
// forms ignore the size.
void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace vantrel::testing {

// The limit is global to the process, and limits do not nest: the destructor restores "no limit",
// not the previous value.
AllocationLimit::AllocationLimit(std::size_t largestBytes) {
    g_largest = largestBytes;
}

AllocationLimit::~AllocationLimit() {
    g_largest = std::numeric_limits<std::size_t>::max();
}

}  // namespace vantrel::testing
