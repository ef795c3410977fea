// SPDX-License-Identifier: MIT
// A scripted stand-in for the device library: it exports the same five C functions, records
// every call in a shared event log and answers as the test tells it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::testing {

struct FakeGbp {
    // One line per call, e.g. "ReadNVMFile(1, 3, 4422)"; tests add their own lines beside them.
    std::vector<std::string>* events = nullptr;

    std::int32_t initResult = 0;
    std::int32_t lengthResult = 0;
    std::int32_t readResult = 0;
    std::int32_t clearResult = 0;
    std::int32_t writeResult = 0;
    // The entry GetNVMFileLength measures and ReadNVMFile stores; a read with a smaller capacity
    // fails with GBP_ERROR_CAPACITY and stores nothing, as the library's does.
    std::vector<std::uint8_t> entry;
    // Runs inside ReadNVMFile after storing, e.g. to throw.
    std::function<void()> duringRead;
    // What GBPLastErrorText tells.
    std::string lastError;
    // What WriteNVMFile was handed.
    std::vector<std::uint8_t> written;
};

// The one stand-in the five functions answer from; reset by each test.
FakeGbp& Fake();

}  // namespace vantrel::testing
