// The editing view on screen (run under Xvfb: tests/gui/run-gui.sh
// build/bench/view_bench): a page of 1 000 boxes in a 1280 x 1024 view.
//   ViewDragStep     one step of an outline drag: the outline erased and
//                    drawn again, the dirty rectangle painted and shown
//                    (counters p50_ms, p95_ms; the aim is p95 <= 16 ms)
//   ViewHandleDrag   a 100-step drag of a corner handle: the scale the
//                    drag gives applied to the object and the window
//                    updated (counters p50_ms, p95_ms; aim p95 <= 16 ms)
//   ViewFullRepaint  the whole client area rendered at zoom 1 and shown
//   ViewScrollStart  a scroll by one line to the end of its first repaint
//                    (the band it uncovers reaches the display at the
//                    start of that frame, before the scroll bar's strip is
//                    painted)
// The last two start each request after a pause longer than a frame, so
// that the toolkit's frame clock paints at once and the time is the
// view's own (back to back, every paint waits for the next frame's turn);
// plain_window_bench times its window the same way.
#include "app/view/DragApply.h"
#include "app/view/ViewCore.h"
#include "bench/view/BenchPage.h"
#include "document/QELDoc.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "ui/frame/ViewWindowHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;

CQELObject* g_dragged = nullptr;
CViewWindowHarness* g_view = nullptr;

void Pump(int milliseconds = 200) {
    g_view->Pump(milliseconds);
}

// Longer than a frame of the toolkit's frame clock.
constexpr int kSettleMilliseconds = 25;

void WaitForPaint(int before) {
    g_view->WaitForPaint(before);
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void SetPercentiles(benchmark::State& state, std::vector<double>& times) {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void ViewDragStep(benchmark::State& state) {
    CViewCore& core = g_view->Core();
    CQELDoc::SetCurrentObject(g_dragged);
    int before = g_view->PaintCount();
    g_view->RepaintAll();
    WaitForPaint(before);
    const CTransformBlock start = g_dragged->GetLayoutTransform();
    before = g_view->PaintCount();
    core.BeginDragFeedback();
    WaitForPaint(before);
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int paints = g_view->PaintCount();
        const auto begin = std::chrono::steady_clock::now();
        g_dragged->GetLayoutTransform().pox = start.pox + (step % 40);
        g_dragged->GetLayoutTransform().poy = start.poy + (step % 25);
        core.SetLastMousePoint(POINT{LONG(start.pox) + step % 40, LONG(start.poy) + step % 25});
        // The request updates the window at once while the button is held.
        core.InvalidateObjectArea(g_dragged, true, kInvalidateImmediate, false);
        WaitForPaint(paints);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
    }
    core.EndDragFeedback();
    g_dragged->GetLayoutTransform() = start;
    Pump();
    SetPercentiles(state, times);
}
BENCHMARK(ViewDragStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void ViewHandleDrag(benchmark::State& state) {
    CViewCore& core = g_view->Core();
    CQELDoc::SetCurrentObject(g_dragged);
    const CTransformBlock start = g_dragged->GetLayoutTransform();
    std::vector<double> times;
    for (auto _ : state) {
        POINT corners[4];
        g_dragged->GetCornerPoints(corners);
        int before = g_view->PaintCount();
        core.BeginDragFeedback();
        WaitForPaint(before);
        const ObjectDrag drag = TakeDragSnapshot(*g_dragged, kHitScale, 2, corners[2]);
        for (int step = 1; step <= 100; ++step) {
            const int paints = g_view->PaintCount();
            const auto begin = std::chrono::steady_clock::now();
            const POINT mouse = {corners[2].x + step, corners[2].y + step / 2};
            ApplyDrag(*g_dragged, drag, mouse, {}, {}, nullptr);
            core.SetLastMousePoint(mouse);
            core.InvalidateObjectArea(g_dragged, true, kInvalidateImmediate, false);
            WaitForPaint(paints);
            times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
        }
        core.EndDragFeedback();
        g_dragged->GetLayoutTransform() = start;
        Pump(50);
    }
    SetPercentiles(state, times);
}
BENCHMARK(ViewHandleDrag)->Unit(benchmark::kMillisecond)->Iterations(2);

void ViewFullRepaint(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        Pump(kSettleMilliseconds);
        state.ResumeTiming();
        const int paints = g_view->PaintCount();
        const auto begin = std::chrono::steady_clock::now();
        g_view->RepaintAll();
        WaitForPaint(paints);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
    }
    SetPercentiles(state, times);
}
BENCHMARK(ViewFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void ViewScrollStart(benchmark::State& state) {
    std::vector<double> times;
    int line = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Pump(kSettleMilliseconds);
        state.ResumeTiming();
        line = (line + 1) % 40;
        const int paints = g_view->PaintCount();
        const auto begin = std::chrono::steady_clock::now();
        g_view->ScrollTo(0, line);
        WaitForPaint(paints);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
    }
    g_view->ScrollTo(0, 0);
    SetPercentiles(state, times);
}
BENCHMARK(ViewScrollStart)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    InitializeModel();
    g_dragged = BuildBenchPage();
    std::unique_ptr<CViewWindowHarness> harness =
        CViewWindowHarness::Start(argv[0], kClientWidth, kClientHeight);
    if (!harness)
        return 2;
    g_view = harness.get();
    g_view->InitialUpdate();
    g_view->Core().SetDisplayFlags(kViewShowGrid | kViewShowBorder | kViewShowGuides);
    Pump();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_view = nullptr;
    harness.reset();
    return 0;
}
