// The font-name box's full fill on this machine's fonts: every face of
// every character set read from fontconfig, the web-safe names mapped to
// their installed families, and the list built and sorted, once with only
// the web-safe faces and once with all of them and their scripts (goal: at
// most 200 ms each).
#include "app/editors/richtext/FontList.h"
#include "platform/gdi/FontSource.h"

#include <benchmark/benchmark.h>

namespace {

void FontBoxFill(benchmark::State& state) {
    FontListOptions options;
    options.webSafeOnly = state.range(0) != 0;
    options.hideCharsets = options.webSafeOnly;
    size_t entries = 0;
    for (auto _ : state) {
        const FontListFill fill =
            FillFontList(EnumerateBoxFaces(SystemFontSource()), options, "Arial");
        entries = fill.items.size();
        benchmark::DoNotOptimize(fill.selection);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(FontBoxFill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
