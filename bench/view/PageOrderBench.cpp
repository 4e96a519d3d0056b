// The page order dialog opened over a project of 998 pages, the most a
// project holds (run under Xvfb: tests/gui/run-gui.sh
// build/bench/page_order_bench).
//   PageOrderOpening  the dialog built, filled and shown until it has
//                     painted (the aim is 0.5 s or less)
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "ui/editors/pages/PageOrderWindowHarness.h"

#include <benchmark/benchmark.h>

namespace {

void PageOrderOpening(benchmark::State& state) {
    for (auto _ : state)
        CPageOrderWindowHarness::OpenAndClose();
}
BENCHMARK(PageOrderOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    InitializeModel();
    new CQELObject;
    new CQELScene; // the scratch page
    while (CQELScene::GetCount() <= CQELScene::kMaxPages)
        new CQELScene;
    if (!CPageOrderWindowHarness::Start(argv[0]))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
