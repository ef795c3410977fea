// SPDX-License-Identifier: MIT
// A progressive JPEG at 1/8 scale from its first scan alone: every component's DC coefficient,
// which at that scale is the whole of each 8 × 8 block. Reading it directly spares libjpeg's
// coefficient buffers for the whole picture and every later scan.
#pragma once

// jpeglib.h uses size_t and FILE without including their headers.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <vector>

namespace vantrel::convert::detail {

enum class DcScan { Read, NotHandled, Damaged };

// After jpeg_read_header of a memory source, with the source at the first scan's data: when
// that scan is an interleaved first DC scan of a grey or YCbCr picture with Huffman coding,
// fills `rgba` with the picture at 1/8 scale (ceil(width / 8) × ceil(height / 8), R G B A
// rows) and gives Read. Gives NotHandled, with nothing read, for any other picture, and
// Damaged, with the reason in `reason`, for broken data or a file that ends before its last
// scan.
DcScan ReadFirstDcScan(const jpeg_decompress_struct& info, std::vector<unsigned char>& rgba,
                       const char*& reason);

}  // namespace vantrel::convert::detail
