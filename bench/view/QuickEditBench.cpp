// The Quick Properties window beside the editing view (run under Xvfb:
// tests/gui/run-gui.sh build/bench/quick_edit_bench): the view benchmark's
// page of 1 000 boxes in a 1280 x 1024 view.
//   QuickEditTypedPosition  a position typed into the Object page's x field
//                           until the view has repainted the box's old and
//                           new place (counters p50_ms, p95_ms; the aim is
//                           p95 <= 16 ms)
//   QuickEditPickTick       one tick of the Shading page's screen colour pick:
//                           the pixel under the pointer read, written into
//                           the shading and the preview painted (p50_ms,
//                           p95_ms; the aim is p95 <= 2 ms, well inside the
//                           pick's 10 ms period)
#include "app/view/ViewCore.h"
#include "bench/view/BenchPage.h"
#include "document/QELDoc.h"
#include "model/project/ModelSetup.h"
#include "ui/editors/quickedit/QuickEditWindowHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;

CQELObject* g_typed = nullptr;
CQuickEditWindowHarness* g_window = nullptr;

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

void QuickEditTypedPosition(benchmark::State& state) {
    CQELDoc::SetCurrentObject(g_typed);
    g_window->ShowQuickEdit();
    const double start = g_typed->GetLayoutTransform().pox;
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const std::string text = std::to_string(int(start) + step % 40);
        const int paints = g_window->PaintCount();
        const auto begin = std::chrono::steady_clock::now();
        g_window->TypePositionX(text.c_str());
        g_window->WaitForPaint(paints);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
    }
    g_typed->GetLayoutTransform().pox = start;
    g_window->Pump(50);
    SetPercentiles(state, times);
}
BENCHMARK(QuickEditTypedPosition)->Unit(benchmark::kMillisecond)->Iterations(200);

void QuickEditPickTick(benchmark::State& state) {
    CQELDoc::SetCurrentObject(g_typed);
    g_window->StartShadingPick();
    std::vector<double> times;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        g_window->PickTick();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
    }
    g_window->EndPick();
    SetPercentiles(state, times);
}
BENCHMARK(QuickEditPickTick)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    InitializeModel();
    g_typed = BuildBenchPage();
    std::unique_ptr<CQuickEditWindowHarness> harness =
        CQuickEditWindowHarness::Start(argv[0], kClientWidth, kClientHeight);
    if (!harness)
        return 2;
    g_window = harness.get();
    g_window->InitialUpdate();
    g_window->Core().SetDisplayFlags(kViewShowGrid | kViewShowBorder | kViewShowGuides);
    g_window->Pump();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    harness.reset();
    return 0;
}
