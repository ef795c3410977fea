// SPDX-License-Identifier: MIT
// Reading and writing picture files: a logo-sized BMP, the largest picture the reader takes,
// a run-length picture, and a logo written back as a BMP.
#include <benchmark/benchmark.h>

#include "files/BmpCodec.h"
#include "logo/LogoSection.h"
#include "tests/support/BmpFixtures.h"

namespace {

using namespace vantrel;
using testing::BmpHeader;
using testing::BmpPacking;
using testing::RowOrder;

// Builds the BMP outside the timed loop: a pattern picture of `colors` colours, written with a
// 40-byte info header and rows stored bottom-up, so each benchmark decodes a file of fixed size
// and packing.
testing::Bytes File(int width, int height, int bitCount, BmpPacking packing, int colors) {
    return testing::WriteBmp(testing::PatternPicture(width, height, testing::SomeColors(colors)),
                             {BmpHeader::Info40, bitCount, packing, RowOrder::BottomUp});
}

// Each iteration decodes the whole file, and DoNotOptimize on the pixel data keeps the decode from
// being optimised away. Items count pixels and bytes count the file's length, so the rates read as
// pixels and file bytes a second; for the largest picture that is 4096 × 4096 = 16,777,216 pixels
// an iteration.
void Decode(benchmark::State& bench, const testing::Bytes& file, std::int64_t pixels) {
    for (auto _ : bench) {
        Picture picture = DecodeBmp(file);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    bench.SetItemsProcessed(bench.iterations() * pixels);
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(file.size()));
}

void BM_DecodeLogoSized24Bit(benchmark::State& bench) {
    Decode(bench, File(96, 92, 24, BmpPacking::Plain, 60), 96 * 92);
}
BENCHMARK(BM_DecodeLogoSized24Bit);

void BM_DecodeLargest24Bit(benchmark::State& bench) {
    Decode(bench, File(4096, 4096, 24, BmpPacking::Plain, 60), 4096 * 4096);
}
BENCHMARK(BM_DecodeLargest24Bit)->Unit(benchmark::kMillisecond);

void BM_DecodeRle8(benchmark::State& bench) {
    // The 8-bit file is run-length packed, so this times the RLE8 path rather than plain rows.
    Decode(bench, File(1024, 1024, 8, BmpPacking::Rle8, 40), 1024 * 1024);
}
BENCHMARK(BM_DecodeRle8)->Unit(benchmark::kMillisecond);

void BM_EncodeLogo(benchmark::State& bench) {
    // Only pixels are counted here, 96 × 92 = 8,832 an iteration; the size of the encoded file is
    // not reported.
    const Picture logo = testing::PatternPicture(96, 92, {GreyPalette.begin(), GreyPalette.end()});
    for (auto _ : bench) {
        auto file = EncodeBmp(logo);
        benchmark::DoNotOptimize(file.data());
    }
    bench.SetItemsProcessed(bench.iterations() * 96 * 92);
}
BENCHMARK(BM_EncodeLogo);

}  // namespace
