// SPDX-License-Identifier: MIT
// Little-endian integers: what is appended reads back, at any offset, with the low byte first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/LittleEndian.h"

namespace vantrel {
namespace {

TEST(LittleEndian, AppendsLowByteFirstAndReadsBackAtAnyOffset) {
    std::vector<std::uint8_t> bytes = {0xEE};
    AppendLe16(bytes, 0x1234);
    AppendLe32(bytes, 0x89ABCDEF);
    AppendLe16(bytes, 0xFFFF);
    EXPECT_EQ(bytes,
              (std::vector<std::uint8_t>{0xEE, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF}));
    EXPECT_EQ(ReadLe16(bytes, 1), 0x1234);
    EXPECT_EQ(ReadLe32(bytes, 3), 0x89ABCDEFu);
    EXPECT_EQ(ReadLe16(bytes, 7), 0xFFFF);
    // Bytes with the high bit set never spill into the bits above them.
    EXPECT_EQ(ReadLe32(bytes, 5), 0xFFFF89ABu);
}

}  // namespace
}  // namespace vantrel
