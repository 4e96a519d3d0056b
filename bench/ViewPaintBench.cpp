// The editing view's core without its window, on the 1 000-box page of
// bench/view (BenchPage.h) in a client area of 1280 x 1024:
//   ViewCorePaint/0   CViewCore::Paint of the whole client, the page alone
//                     (no grid, border or guides), beside Cairo drawing the
//                     same boxes aliased into an image of the client's size
//                     (`vsCairo`, `cairoTime` as in RenderBench)
//   ViewCorePaint/1   the same with the grid, the border and the guides that
//                     view_bench shows
//   ViewCoreScroll    a scroll by one line (8 pixels) and the paint of what
//                     the scroll asked for, beside the same Cairo picture
#include "BenchSupport.h"
#include "app/view/ViewCore.h"
#include "bench/view/BenchPage.h"

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;

// Keeps what the core asks to be painted, for the paint that follows.
class PendingHost : public CViewHost {
public:
    void RepaintDevice(const RECT& device) override { UnionRect(&pending, &pending, &device); }
    void MovePixels(POINT, const RECT&) override {}
    void UpdateNow() override {}
    RECT pending = {0, 0, 0, 0};
};

void CairoBoxes(cairo_t* cairo, int scrollY) {
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_set_line_width(cairo, 1);
    for (int k = 0; k < kBenchPageObjects; ++k) {
        const int x = 10 + (k % 40) * 31;
        const int y = 10 + (k / 40) * 39 - scrollY;
        cairo_rectangle(cairo, x, y, 60, 50);
        cairo_set_source_rgb(cairo, (40 + k % 200) / 255.0, (200 - k % 150) / 255.0,
                             (90 + k % 100) / 255.0);
        cairo_fill(cairo);
        cairo_rectangle(cairo, x + 0.5, y + 0.5, 59, 49);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        cairo_stroke(cairo);
    }
}

struct CairoClient {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kClientWidth, kClientHeight);
    cairo_t* cairo = cairo_create(surface);
    CairoClient() { cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE); }
    ~CairoClient() {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    void Draw(int scrollY) {
        CairoBoxes(cairo, scrollY);
        cairo_surface_flush(surface);
    }
};

void StartCore(CViewCore& core, PendingHost& host, DWORD flags) {
    BuildBenchPage();
    core.SetHost(&host);
    core.SetClientSize(kClientWidth, kClientHeight);
    core.SetPageRects(RECT{0, 0, 2000, 2000});
    core.OnInitialUpdate();
    core.SetDisplayFlags(flags);
    core.Paint(RECT{0, 0, kClientWidth, kClientHeight});
}

void ViewCorePaint(benchmark::State& state) {
    CViewCore core;
    PendingHost host;
    StartCore(core, host,
              state.range(0) ? kViewShowGrid | kViewShowBorder | kViewShowGuides : DWORD(0));
    CairoClient cairo;
    bench_support::CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] {
            core.Paint(RECT{0, 0, kClientWidth, kClientHeight});
        },
        [&] { cairo.Draw(0); });
    CQELMain::ResetProject(1);
}
BENCHMARK(ViewCorePaint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ViewCoreScroll(benchmark::State& state) {
    CViewCore core;
    PendingHost host;
    StartCore(core, host, kViewShowGrid | kViewShowBorder | kViewShowGuides);
    CairoClient cairo;
    int line = 0;
    bench_support::CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] {
            line = (line + 1) % 40;
            host.pending = RECT{0, 0, 0, 0};
            core.ScrollToPosition(POINT{0, line * kScrollLineStep});
            if (!IsRectEmpty(&host.pending))
                core.Paint(host.pending);
        },
        [&] { cairo.Draw(line * kScrollLineStep); });
    CQELMain::ResetProject(1);
}
BENCHMARK(ViewCoreScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
