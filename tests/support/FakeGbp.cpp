// SPDX-License-Identifier: MIT
// The stand-in's five C functions, linked instead of the device library.
#include "tests/support/FakeGbp.h"

#include <algorithm>
#include <string>

#include "gbp/gbp.h"

namespace vantrel::testing {

// A function-local static: the five functions and the tests share one instance, built on first
// use.
FakeGbp& Fake() {
    static FakeGbp fake;
    return fake;
}

namespace {

void Record(const std::string& line) {
    // Calls go unrecorded while no event log is attached.
    if (Fake().events != nullptr) {
        Fake().events->push_back(line);
    }
}

// Formats values as "(1, 3, 4422)", with a comma and space between them.
std::string Args(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (std::uint32_t v : values) {
        out += (out.empty() ? "" : ", ") + std::to_string(v);
    }
    return "(" + out + ")";
}

}  // namespace
}  // namespace vantrel::testing

using vantrel::testing::Args;
using vantrel::testing::Fake;
using vantrel::testing::Record;

extern "C" {

int32_t InitGBPMode(uint8_t port) {
    Record("InitGBPMode" + Args({port}));
    return Fake().initResult;
}

int32_t InitGBPModeOnDevice(const char* path) {
    // A null path is logged as "null" instead of being read.
    Record(std::string("InitGBPModeOnDevice(") + (path != nullptr ? path : "null") + ")");
    return Fake().initResult;
}

const char* GBPLastErrorText(void) {
    // The pointer stays valid only until lastError is next changed.
    return Fake().lastError.c_str();
}

int32_t ReadNVMFile(uint8_t section, uint8_t entry, uint8_t* data, uint32_t capacity) {
    Record("ReadNVMFile" + Args({section, entry, capacity}));
    // A capacity of zero counts as room for 65,535 bytes; a longer entry returns
    // GBP_ERROR_CAPACITY before anything is copied.
    const std::size_t room = capacity == 0 ? 65535 : capacity;
    if (Fake().entry.size() > room) {
        return GBP_ERROR_CAPACITY;
    }
    std::copy(Fake().entry.begin(), Fake().entry.end(), data);
    // duringRead runs after the copy, so an exception from it leaves data already filled.
    if (Fake().duringRead) {
        Fake().duringRead();
    }
    return Fake().readResult;
}

int32_t GetNVMFileLength(uint8_t section, uint8_t entry, uint32_t* length) {
    Record("GetNVMFileLength" + Args({section, entry}));
    *length = Fake().lengthResult == 0 ? static_cast<uint32_t>(Fake().entry.size()) : 0;
    return Fake().lengthResult;
}

int32_t ClearNVMFile(uint8_t section, uint8_t entry) {
    Record("ClearNVMFile" + Args({section, entry}));
    return Fake().clearResult;
}

int32_t WriteNVMFile(uint8_t section, uint8_t entry, const uint8_t* data, uint32_t length) {
    Record("WriteNVMFile" + Args({section, entry, length}));
    // Keeps a copy of the handed bytes for the test to inspect after the call.
    Fake().written.assign(data, data + length);
    return Fake().writeResult;
}

int32_t EndGBPMode(void) {
    Record("EndGBPMode()");
    // Records the call and always reports success.
    return 0;
}

}  // extern "C"
