// The Page Editor's Background tab without its window: one step of a
// gradient handle's drag, the handle moved inside the 160 x 120 preview,
// the fill written into the scratch page and the preview's picture drawn
// with its cross, line and squares. Counters p50_ms and p95_ms; the aim is
// p95 <= 16 ms, a frame at 60 Hz. Printed, not asserted.
#include "app/editors/pageeditor/PageBackgroundPage.h"
#include "app/editors/pageeditor/PageEditSheet.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/components/QELAttribute.h"
#include "model/page/QELScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void PageEditorHandleDragStep(benchmark::State& state) {
    CQELDoc document;
    if (!document.OnNewDocument()) {
        state.SkipWithError("no new project");
        return;
    }
    CPageEditSession sheet(GetCurrentScene(), kPageTabBackground);
    sheet.LoadFromScene();
    CPageBackgroundSession session(sheet);
    session.Initialize(RECT{10, 10, 172, 132}, RECT{}, RECT{}, RECT{});
    session.ChooseFillButton(kIdFillRadial);
    const POINT handle = session.Handle(2);
    if (!session.MouseDown(handle)) {
        state.SkipWithError("the handle was not taken");
        return;
    }
    CQELDib raster;
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const POINT to{20 + step % 140, 20 + (step * 7) % 100};
        const auto begin = std::chrono::steady_clock::now();
        session.MouseMove(to);
        session.DrawPreview(raster);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    session.MouseUp();
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_ms"] = times[times.size() / 2];
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    }
}

} // namespace

BENCHMARK(PageEditorHandleDragStep)->Unit(benchmark::kMillisecond)->Iterations(300);
