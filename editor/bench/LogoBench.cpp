// SPDX-License-Identifier: MIT
// Decoding and encoding a full section of two 96 × 92 logos, slots drawn as the window shows them.
#include <benchmark/benchmark.h>

#include "editor/SlotDrawing.h"
#include "logo/LogoBlock.h"

namespace {

using namespace vantrel;

// Fills two blocks of 2211 bytes each, at offsets 0 and 2211, for 4422 bytes in all. Each block is
// a 96 × 92 header followed by 96 × 92 div 4 = 2208 data bytes. Byte base + 2 is left as
// ResetSection in FormCreate made it. The data bytes are i × 37 truncated to 8 bits, so they vary.
EditorState FullSection() {
    EditorState state;
    FormCreate(state);
    for (std::uint32_t base : {0u, 2211u}) {
        state.document.section[base] = 96;
        state.document.section[base + 1] = 92;
        for (std::uint32_t i = 3; i < 2211; ++i) {
            state.document.section[base + i] = static_cast<std::uint8_t>(i * 37);
        }
    }
    return state;
}

// 2 × 96 × 92 = 17,664 pixels for the two slots together.
constexpr std::int64_t kPixelsPerSection = 2 * 96 * 92;

void BM_DecodeSection(benchmark::State& bench) {
    EditorState state = FullSection();
    for (auto _ : bench) {
        DecodeLogo(state, kStartupSlot);
        DecodeLogo(state, kShutdownSlot);
        benchmark::DoNotOptimize(state.images[1].picture.pixels().data());
    }
    bench.SetItemsProcessed(bench.iterations() * kPixelsPerSection);
    // A rate counter divides by elapsed time, and kInvert flips that into time per pixel.
    bench.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(bench.iterations() * kPixelsPerSection),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeSection);

void BM_EncodeSection(benchmark::State& bench) {
    EditorState state = FullSection();
    // Decoding first gives each slot the LogoWidth and LogoHeight of its 96 × 92 block, and its
    // control a bitmap of that size to encode.
    DecodeLogo(state, kStartupSlot);
    DecodeLogo(state, kShutdownSlot);
    for (auto _ : bench) {
        // Each encode also draws the slot again, as it does for the user.
        EncodeLogo(state, kStartupSlot);
        EncodeLogo(state, kShutdownSlot);
        benchmark::DoNotOptimize(state.document.section.data());
    }
    bench.SetItemsProcessed(bench.iterations() * kPixelsPerSection);
    bench.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(bench.iterations() * kPixelsPerSection),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncodeSection);

}  // namespace
