// Placing a large object through its transform, and fitting a large picture
// into a small box: the two resampling jobs of the high-quality renderer
// that grow with the object's size.
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/QELDib.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bytes that vary everywhere, so that no branch is always taken.
void FillPattern(BYTE* bits, size_t bytes) {
    uint32_t state = 12345;
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 1103515245u + 12345u;
        bits[i] = BYTE(state >> 16);
    }
}

// A 1000 x 1000 object rotated by 30 degrees and scaled by 0.7 about its
// centre, placed onto a 1000 x 1000 backdrop.
template <void (CQELDib::*Transfer)(const CQELDib&)>
void BM_TransformedBlend(benchmark::State& state) {
    CQELDib source;
    source.CreateBlank(1000, 1000);
    FillPattern(source.GetBits(), size_t(1000) * 1000 * CQELDib::kBytesPerPixel);
    source.SetOrigin(500, 500);
    CQELDib backdrop;
    backdrop.CreateBlank(1000, 1000);
    CQELMain::SetViewState(RECT{0, 0, 1000, 1000}, 1, 1, 0, 0);
    CQELMain::PushIdentity();
    CQELMain::Translate(500, 500);
    CQELMain::Rotate(30 * kPi / 180);
    CQELMain::Scale(0.7, 0.7);
    for (auto _ : state) {
        (backdrop.*Transfer)(source);
        benchmark::DoNotOptimize(backdrop.GetBits());
    }
    CQELMain::PopTransform();
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_TransformedBlend<&CQELDib::BlendMapped>)
    ->Name("BM_TransformedBlend/Nearest")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformedBlend<&CQELDib::BlendMappedSmooth>)
    ->Name("BM_TransformedBlend/Bilinear")
    ->Unit(benchmark::kMillisecond);

// An object drawn at its own scale placed unrotated at a whole offset, as
// the publish run places most objects: every pixel a whole source pixel.
void BM_PlacedCopySmooth(benchmark::State& state) {
    CQELDib source;
    source.CreateBlank(300, 200);
    FillPattern(source.GetBits(), size_t(300) * 200 * CQELDib::kBytesPerPixel);
    source.SetOrigin(40, 30);
    CQELDib backdrop;
    backdrop.CreateBlank(300, 200);
    backdrop.SetOrigin(40, 30);
    CQELMain::SetViewState(RECT{0, 0, 1000, 1000}, 1, 1, 0, 0);
    CQELMain::PushIdentity();
    for (auto _ : state) {
        backdrop.CopyMappedSmooth(source);
        benchmark::DoNotOptimize(backdrop.GetBits());
    }
    CQELMain::PopTransform();
    state.SetItemsProcessed(state.iterations() * 300 * 200);
}
BENCHMARK(BM_PlacedCopySmooth)->Unit(benchmark::kMicrosecond);

// A 2000 x 2000 picture fitted into a 500 x 500 raster with smoothing on:
// a 24-bit picture goes through the platform's halftone stretch, one with an
// alpha channel through the own resampler.
void BM_DrawImageFit(benchmark::State& state) {
    const int bitsPerPixel = int(state.range(0));
    CQELMain::Thread().antiAliasing = 1;
    auto image = std::make_unique<CTempImage>();
    image->Create(2000, 2000, bitsPerPixel, bitsPerPixel == 32 ? kColorTypeColorAlpha : -1);
    FillPattern(image->GetBits(), size_t(image->GetBytesPerLine()) * 2000);
    CQELDib raster;
    raster.CreateBlank(500, 500);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ previous = dc.SelectObject(HGDIOBJ(raster.GetSection()));
    for (auto _ : state) {
        raster.DrawImageFit(&dc, image.get(), 0, 0, 500, 500, nullptr, 0);
        benchmark::DoNotOptimize(raster.GetBits());
    }
    dc.SelectObject(previous);
    dc.DeleteDC();
    state.SetItemsProcessed(state.iterations() * 2000 * 2000);
}
BENCHMARK(BM_DrawImageFit)->ArgName("bits")->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
