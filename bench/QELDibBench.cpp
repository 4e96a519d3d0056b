// The raster operations the high-quality renderer runs for every object it
// draws, at sizes of a large object.
#include "imaging/QELDib.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

// Pixels that vary in every byte, so that no branch is always taken.
void FillPattern(CQELDib& dib) {
    BYTE* bits = dib.GetBits();
    size_t bytes = size_t(dib.GetWidth()) * size_t(dib.GetHeight()) * CQELDib::kBytesPerPixel;
    uint32_t state = 12345;
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 1103515245u + 12345u;
        bits[i] = BYTE(state >> 16);
    }
}

void BM_FillGradientRadial(benchmark::State& state) {
    CQELDib dib;
    dib.CreateBlank(1000, 1000);
    for (auto _ : state) {
        dib.FillGradientRadial(0x20FFFFFF, 0xC0102030, 10, -20, 40, 30);
        benchmark::DoNotOptimize(dib.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_FillGradientRadial)->Unit(benchmark::kMillisecond);

void BM_DownsampleByFactor(benchmark::State& state) {
    CQELDib source;
    source.CreateBlank(2000, 2000);
    FillPattern(source);
    CQELDib target;
    target.CreateBlank(1000, 1000);
    for (auto _ : state) {
        target.DownsampleByFactor(source);
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 2000 * 2000);
}
BENCHMARK(BM_DownsampleByFactor)->Unit(benchmark::kMillisecond);

void BM_DownsampleFrom(benchmark::State& state) {
    CQELDib source;
    source.CreateBlank(2500, 2500); // ratio 2.5 both ways
    FillPattern(source);
    CQELDib target;
    target.CreateBlank(1000, 1000);
    for (auto _ : state) {
        target.DownsampleFrom(source);
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 2500 * 2500);
}
BENCHMARK(BM_DownsampleFrom)->Unit(benchmark::kMillisecond);

// A fitted title's mask reduced to its raster: two lines of white text on
// a blank field, about a fifth of it covered, at the size the publish run
// meets most.
void BM_DownsampleFromTitleMask(benchmark::State& state) {
    CQELDib source;
    source.Create(296, 113, 0);
    uint32_t seed = 7;
    for (int y = 0; y < 113; ++y)
        for (int x = 4; x < 292; ++x) {
            const bool text = (y >= 14 && y < 46) || (y >= 66 && y < 102);
            // Glyph stems and bars, their edges softened.
            const int cell = (x / 4 + y / 6) % 5;
            if (!text || cell >= 2)
                continue;
            seed = seed * 1103515245u + 12345u;
            const BYTE value = cell == 0 ? BYTE(255) : BYTE(seed >> 24);
            BYTE* pixel = source.PixelAt(x, y);
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    CQELDib target;
    target.CreateBlank(109, 79);
    for (auto _ : state) {
        target.DownsampleFrom(source);
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 296 * 113);
}
BENCHMARK(BM_DownsampleFromTitleMask)->Unit(benchmark::kMicrosecond);

void BM_CopyWhereOpaque(benchmark::State& state) {
    CQELDib mask;
    mask.CreateBlank(1000, 1000);
    CQELDib fill;
    fill.CreateBlank(1000, 1000);
    FillPattern(fill);
    for (auto _ : state) {
        state.PauseTiming();
        FillPattern(mask);
        state.ResumeTiming();
        mask.CopyWhereOpaque(fill, 64);
        benchmark::DoNotOptimize(mask.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_CopyWhereOpaque)->Unit(benchmark::kMillisecond);

void BM_AdjustColors(benchmark::State& state) {
    CQELDib dib;
    dib.CreateBlank(1000, 1000);
    FillPattern(dib);
    for (auto _ : state) {
        dib.AdjustColors(0x00907060, 0x00A08070, 12);
        benchmark::DoNotOptimize(dib.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_AdjustColors)->Unit(benchmark::kMillisecond);

} // namespace
