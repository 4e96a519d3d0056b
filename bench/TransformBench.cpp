// Point transforms through the top matrix and the view mapping: they run for
// every vertex drawn and every pixel resampled.
#include "model/core/QELMain.h"

#include <benchmark/benchmark.h>

namespace {

// A placed, rotated and scaled object on a page fitted into a smaller view.
void SetUpDrawingState() {
    // The view rectangle, mapping window and matrices belong to CQELMain itself, not to a
    // benchmark, so each benchmark resets them before setting its own.
    CQELMain::ResetModelForTests();
    CQELMain::SetViewRect(RECT{0, 0, 1280, 900});
    CQELMain::SetMappingWindow(RECT{0, 0, 1000, 800});
    CTransformBlock block;
    block.pox = 120;
    block.poy = 80;
    block.scx = 1.5;
    block.scy = 0.75;
    block.rot = 0.3;
    block.orx = 50;
    block.ory = 40;
    // The matrix is still pushed on return: the point benchmarks measure through it, and
    // ScreenToModelRow pops it first.
    CQELMain::PushObjectTransform(block, kTransformPosition | kTransformOrigin |
                                             kTransformRotation | kTransformScale);
}

void TransformPoint(benchmark::State& state) {
    SetUpDrawingState();
    POINT point{0, 0};
    for (auto _ : state) {
        POINT result = CQELMain::TransformPoint(point);
        benchmark::DoNotOptimize(result);
        // The mask keeps x within 0 to 1023, so 1022 + 7 = 1029 wraps to 5. As 7 is odd, all 1024
        // values come up before one repeats.
        point.x = (point.x + 7) & 1023;
    }
}
BENCHMARK(TransformPoint);

void TransformPointToScreen(benchmark::State& state) {
    SetUpDrawingState();
    POINT point{0, 0};
    for (auto _ : state) {
        POINT result = CQELMain::TransformPointToScreen(point);
        benchmark::DoNotOptimize(result);
        point.x = (point.x + 7) & 1023;
    }
}
BENCHMARK(TransformPointToScreen);

void TransformXYToScreenD(benchmark::State& state) {
    SetUpDrawingState();
    double x = 0;
    for (auto _ : state) {
        double outX;
        double outY;
        CQELMain::TransformXYToScreenD(x, 17.5, outX, outY);
        benchmark::DoNotOptimize(outX);
        benchmark::DoNotOptimize(outY);
        // A quarter is exact in binary, so x gathers no rounding error; it is not wrapped and
        // grows with the iterations.
        x += 0.25;
    }
}
BENCHMARK(TransformXYToScreenD);

// A resampling row: each device pixel mapped back into the object.
void ScreenToModelRow(benchmark::State& state) {
    SetUpDrawingState();
    // Takes off the matrix the setup pushed, so that the inverse below replaces it; the view
    // rectangle and mapping window stay.
    CQELMain::PopTransform();
    CTransformBlock block;
    block.pox = 120;
    block.poy = 80;
    block.rot = 0.3;
    CQELMain::PushInverseObjectTransform(block, kTransformPosition | kTransformRotation);
    const int width = int(state.range(0));
    for (auto _ : state) {
        for (int column = 0; column < width; ++column) {
            POINT model = CQELMain::ScreenToModelPoint(POINT{column, 300});
            benchmark::DoNotOptimize(model);
        }
    }
    // Counts pixels, not rows: with the argument 1024, ten iterations give 10240 items.
    state.SetItemsProcessed(state.iterations() * width);
}
BENCHMARK(ScreenToModelRow)->Arg(1024);

void PushAndPop(benchmark::State& state) {
    SetUpDrawingState();
    for (auto _ : state) {
        // Paired with the pop below, so the stack keeps its depth and the translation does not add
        // up between iterations.
        CQELMain::PushTransform();
        CQELMain::Translate(3, 4);
        benchmark::DoNotOptimize(CQELMain::GetTopMatrix());
        CQELMain::PopTransform();
    }
}
BENCHMARK(PushAndPop);

} // namespace
