// SPDX-License-Identifier: MIT
// Huffman decoding of a progressive JPEG's first DC scan, and the 1/8-scale picture it gives.
#include "convert/JpegDcScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace vantrel::convert::detail {

namespace {

// Reads the entropy-coded bytes of one scan: stuffed 0xFF 0x00 is 0xFF; a marker ends the data.
class BitReader {
public:
    // The reader does not own `data`; it must stay valid while bits are read.
    BitReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    // The next bit; false from `ok()` once the data ran out or a marker came first.
    int bit() {
        // Once fill fails, m_ok stays false and every later bit is 0. Callers decode on regardless
        // until they check ok().
        if (m_count == 0) {
            if (!fill()) {
                m_ok = false;
                return 0;
            }
        }
        --m_count;
        // Bits come most significant first.
        return (m_byte >> m_count) & 1;
    }

    // Reads `count` bits as an unsigned number, first bit highest: bits 1, 0, 1 give 5. A count of
    // 0 gives 0 without reading.
    int bits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 1 | bit();
        }
        return value;
    }

    bool ok() const { return m_ok; }

    // At a restart: the rest of the byte is dropped and marker RSTn must follow.
    bool restart(int n) {
        m_count = 0;
        // Compares raw bytes at m_at, which after fill always points at the first byte not yet
        // consumed. n is 0..7, so the expected marker is 0xFFD0..0xFFD7.
        if (m_at + 1 < m_size && m_data[m_at] == 0xFF && m_data[m_at + 1] == 0xD0 + n) {
            m_at += 2;
            return true;
        }
        return false;
    }

    std::size_t position() const { return m_at; }

private:
    // Loads the next data byte; for 0xFF 0x00 both bytes are consumed. On a real marker m_at is
    // left on its 0xFF, so position() then points at the marker.
    bool fill() {
        if (m_at >= m_size) {
            return false;
        }
        const unsigned char byte = m_data[m_at];
        if (byte == 0xFF) {
            if (m_at + 1 >= m_size || m_data[m_at + 1] != 0x00) {
                return false;  // a marker inside the data: the scan ends early
            }
            ++m_at;
        }
        ++m_at;
        m_byte = byte;
        m_count = 8;
        return true;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    // Index of the next byte to load.
    std::size_t m_at = 0;
    // The current byte, and how many of its low bits are still unread.
    unsigned m_byte = 0;
    int m_count = 0;
    bool m_ok = true;
};

// A Huffman table in the form of the JPEG standard's decoding procedure (F.2.2.3).
struct HuffmanTable {
    // Indexed by code length 1..16. maxCode is the largest code of that length (-1 when there is
    // none), minCode the smallest, and valuePointer the index in huffval of the symbol for
    // minCode.
    std::array<int, 17> maxCode{};
    std::array<int, 17> valuePointer{};
    std::array<int, 17> minCode{};
    const JHUFF_TBL* table = nullptr;

    // Builds the canonical codes from the per-length counts: codes of one length are consecutive,
    // and the next length starts at the following code doubled. Example: counts 0, 3, 1 for
    // lengths 1, 2, 3 give codes 00, 01, 10 for huffval[0..2] and 110 for huffval[3]. Gives false
    // when the counts need more than 256 symbols or more codes than a length can hold.
    bool build(const JHUFF_TBL* source) {
        table = source;
        int code = 0;
        int k = 0;
        for (int length = 1; length <= 16; ++length) {
            const int count = source->bits[length];
            valuePointer[std::size_t(length)] = k;
            minCode[std::size_t(length)] = code;
            code += count;
            k += count;
            if (k > 256 || code > (1 << length)) {
                return false;
            }
            maxCode[std::size_t(length)] = count > 0 ? code - 1 : -1;
            code <<= 1;
        }
        return true;
    }

    // The next symbol, or -1 for a code the table does not hold.
    int decode(BitReader& reader) const {
        // Grows the code one bit at a time and stops at the first length whose range holds it.
        // Lengths with no codes have maxCode -1, so they never match.
        int code = 0;
        for (int length = 1; length <= 16; ++length) {
            code = code << 1 | reader.bit();
            if (code <= maxCode[std::size_t(length)]) {
                const int index =
                    valuePointer[std::size_t(length)] + code - minCode[std::size_t(length)];
                return table->huffval[index];
            }
        }
        return -1;
    }
};

// JPEG's sign extension of a difference: a `size`-bit value with its top bit clear is negative.
// Example: size 3, value 2 gives 2 − 8 + 1 = −5; value 5 stays 5; size 0 gives 0.
int Extend(int value, int size) {
    return size > 0 && value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

unsigned char Clamp(int value) {
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

// One component's sampling factors, its block grid, its DC quantiser and Huffman table, and the DC
// values decoded for it.
struct Component {
    int h = 1;
    int v = 1;
    int blocksWide = 0;  // of the padded grid the interleaved MCUs cover
    int blocksHigh = 0;
    int quant = 0;  // the quantiser of the DC coefficient
    HuffmanTable huffman;
    std::vector<std::int64_t> dc;  // per block, row-major, scaled by the point transform
};

}  // namespace

DcScan ReadFirstDcScan(const jpeg_decompress_struct& info, std::vector<unsigned char>& rgba,
                       const char*& reason) {
    const int components = info.num_components;
    // Only these two colour layouts are decoded. Any other layout, and any scan that is not the
    // first Huffman-coded DC pass over all components at once (Ss = Se = 0, Ah = 0), returns
    // NotHandled before a byte is read.
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && components == 1;
    const bool ycc = info.jpeg_color_space == JCS_YCbCr && components == 3;
    if (!info.progressive_mode || info.arith_code || (!grey && !ycc) ||
        info.comps_in_scan != components || info.Ss != 0 || info.Se != 0 || info.Ah != 0 ||
        info.Al > 13 || info.max_h_samp_factor <= 0 || info.max_v_samp_factor <= 0 ||
        info.src == nullptr) {
        return DcScan::NotHandled;
    }
    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    const int hMax = info.max_h_samp_factor;
    const int vMax = info.max_v_samp_factor;
    // A grey picture's one component forms its own MCUs of one block each.
    const int mcuWide = grey ? (width + 7) / 8 : (width + 8 * hMax - 1) / (8 * hMax);
    const int mcuHigh = grey ? (height + 7) / 8 : (height + 8 * vMax - 1) / (8 * vMax);
    std::array<Component, 3> parts;
    for (int i = 0; i < components; ++i) {
        const jpeg_component_info* c = info.cur_comp_info[i];
        Component& part = parts[std::size_t(i)];
        part.h = grey ? 1 : c->h_samp_factor;
        part.v = grey ? 1 : c->v_samp_factor;
        // The scan's components must be the frame's, in frame order, with both tables present;
        // otherwise the picture is left to libjpeg's own path.
        if (c != &info.comp_info[i] || c->quant_tbl_no < 0 || c->quant_tbl_no >= NUM_QUANT_TBLS ||
            info.quant_tbl_ptrs[c->quant_tbl_no] == nullptr || c->dc_tbl_no < 0 ||
            c->dc_tbl_no >= NUM_HUFF_TBLS || info.dc_huff_tbl_ptrs[c->dc_tbl_no] == nullptr) {
            return DcScan::NotHandled;
        }
        if (!part.huffman.build(info.dc_huff_tbl_ptrs[c->dc_tbl_no])) {
            reason = "bad Huffman table";
            return DcScan::Damaged;
        }
        // Entry 0 of the quantisation table belongs to the DC coefficient.
        part.quant = info.quant_tbl_ptrs[c->quant_tbl_no]->quantval[0];
        part.blocksWide = mcuWide * part.h;
        part.blocksHigh = mcuHigh * part.v;
        part.dc.assign(std::size_t(part.blocksWide) * std::size_t(part.blocksHigh), 0);
    }

    // The memory source from the scan's data on. Only a local reader walks it; the source's own
    // pointer is not advanced.
    const auto* start = static_cast<const unsigned char*>(info.src->next_input_byte);
    const std::size_t available = info.src->bytes_in_buffer;
    BitReader reader(start, available);
    std::array<int, 3> predictor{};
    const unsigned restartInterval = info.restart_interval;
    // Counts down MCUs to the next restart; starting full means no marker is expected before the
    // first MCU. Example: an interval of 4 expects RST0 before MCU 4 and RST1 before MCU 8, and
    // after RST7 comes RST0 again.
    unsigned untilRestart = restartInterval;
    int nextRestart = 0;
    for (int my = 0; my < mcuHigh; ++my) {
        for (int mx = 0; mx < mcuWide; ++mx) {
            if (restartInterval != 0) {
                if (untilRestart == 0) {
                    if (!reader.restart(nextRestart)) {
                        reason = "a restart marker is missing";
                        return DcScan::Damaged;
                    }
                    nextRestart = (nextRestart + 1) % 8;
                    // After a restart, DC prediction starts again from 0 for every component.
                    predictor = {};
                    untilRestart = restartInterval;
                }
                --untilRestart;
            }
            for (int i = 0; i < components; ++i) {
                Component& part = parts[std::size_t(i)];
                for (int by = 0; by < part.v; ++by) {
                    for (int bx = 0; bx < part.h; ++bx) {
                        // Within an MCU each component contributes v rows of h blocks, in that
                        // order. Each block's DC value is the previous value of that component
                        // plus the decoded difference.
                        const int size = part.huffman.decode(reader);
                        // Difference sizes above 11 are refused.
                        if (size < 0 || size > 11) {
                            reason = "bad Huffman code";
                            return DcScan::Damaged;
                        }
                        // Kept within what any real picture needs, so that hostile data
                        // cannot overflow it.
                        predictor[std::size_t(i)] =
                            std::clamp(predictor[std::size_t(i)] + Extend(reader.bits(size), size),
                                       -(1 << 16), 1 << 16);
                        const std::size_t block =
                            std::size_t(my * part.v + by) * std::size_t(part.blocksWide) +
                            std::size_t(mx * part.h + bx);
                        // Shifting by the point transform Al puts back the low bits that later
                        // scans would refine. With Al at most 13 and the clamp above, the result
                        // stays within ±2^29.
                        part.dc[block] = std::int64_t{predictor[std::size_t(i)]} << info.Al;
                    }
                }
                // Checked once per component rather than per bit: bits read past the end came back
                // as 0, and whatever they decoded to is discarded by this return.
                if (!reader.ok()) {
                    reason = "premature end of data segment";
                    return DcScan::Damaged;
                }
            }
        }
    }
    // The later scans are not read, but a file cut among them is still refused: its end
    // marker must follow somewhere.
    const std::size_t rest = reader.position();
    const unsigned char end[] = {0xFF, 0xD9};
    // Searches for the end marker from the byte or marker where the DC data stopped to the end of
    // the buffer.
    if (std::search(start + rest, start + available, end, end + 2) == start + available) {
        reason = "premature end of JPEG file";
        return DcScan::Damaged;
    }

    const int outWidth = (width + 7) / 8;
    const int outHeight = (height + 7) / 8;
    // Every byte starts at 255, so alpha stays opaque and only R, G and B are written below.
    rgba.assign(std::size_t(outWidth) * std::size_t(outHeight) * 4, 255);
    unsigned char* out = rgba.data();
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x, out += 4) {
            int sample[3] = {};
            for (int i = 0; i < components; ++i) {
                const Component& part = parts[std::size_t(i)];
                // Maps the output pixel to the component's block: with hMax 2, a luma block with h
                // = 2 is x itself, and a chroma block with h = 1 is x / 2. The index is clamped to
                // the grid's last block.
                const int bx = std::min(x * part.h / hMax, part.blocksWide - 1);
                const int by = std::min(y * part.v / vMax, part.blocksHigh - 1);
                const std::int64_t dc =
                    part.dc[std::size_t(by) * std::size_t(part.blocksWide) + std::size_t(bx)];
                // The DC coefficient is eight times the block's mean sample minus 128, so the mean
                // is dc × quant / 8 + 128, rounded. Example: dc 10 with quant 16 gives (160 + 4)
                // >> 3 = 20, so the sample is 148.
                sample[i] = static_cast<int>(
                    std::clamp<std::int64_t>(((dc * part.quant + 4) >> 3) + 128, 0, 255));
            }
            if (grey) {
                out[0] = out[1] = out[2] = static_cast<unsigned char>(sample[0]);
                continue;
            }
            const double luma = sample[0];
            const double cb = sample[1] - 128.0;
            const double cr = sample[2] - 128.0;
            // JFIF's YCbCr to RGB conversion, rounded to the nearest value and clamped to 0..255.
            out[0] = Clamp(static_cast<int>(luma + 1.402 * cr + 0.5));
            out[1] = Clamp(static_cast<int>(luma - 0.344136 * cb - 0.714136 * cr + 0.5));
            out[2] = Clamp(static_cast<int>(luma + 1.772 * cb + 0.5));
        }
    }
    return DcScan::Read;
}

}  // namespace vantrel::convert::detail
