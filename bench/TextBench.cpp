// Text measuring and drawing through realised fonts, which every text object
// and DrawText call of a rendered page goes through, beside Pango drawing the
// same line straight into a cairo surface for comparison.
#include "platform/gdi/TextRender.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#if __has_include(<pango/pangocairo.h>)
#include <pango/pangocairo.h>
#define QEL_BENCH_PANGO 1
#endif

namespace {

const std::u16string kLine = u"The quick brown fox jumps over the lazy dog, 0123456789 again";
const char* const kLineUtf8 = "The quick brown fox jumps over the lazy dog, 0123456789 again";
constexpr int kEmPixels = 16;

LOGFONTA Arial(BYTE quality) {
    LOGFONTA font{};
    font.lfHeight = -kEmPixels;
    font.lfWeight = FW_NORMAL;
    font.lfQuality = quality;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

const WCHAR* Units(const std::u16string& text) {
    return reinterpret_cast<const WCHAR*>(text.data());
}

void RealizedFontExtent(benchmark::State& state) {
    auto font = CRealizedFont::Get(Arial(DEFAULT_QUALITY));
    for (auto _ : state) {
        SIZE size = font->Extent(Units(kLine), int(kLine.size()));
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(RealizedFontExtent);

void RealizedFontRender(benchmark::State& state, BYTE quality) {
    auto font = CRealizedFont::Get(Arial(quality));
    RECT clip{0, 0, 800, 100};
    CoverageMask mask;
    for (auto _ : state) {
        font->Render(Units(kLine), int(kLine.size()), 4, 30, nullptr, clip, mask);
        benchmark::DoNotOptimize(mask.alpha.data());
    }
}
BENCHMARK_CAPTURE(RealizedFontRender, Aliased, DEFAULT_QUALITY);
BENCHMARK_CAPTURE(RealizedFontRender, Antialiased, ANTIALIASED_QUALITY);

#ifdef QEL_BENCH_PANGO
// The line laid out and drawn by Pango as an application would, into a
// cleared 32-bit surface, the text set anew each time so that it is shaped.
void PangoShowLayout(benchmark::State& state) {
    PangoFontMap* map = pango_cairo_font_map_new();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 100);
    cairo_t* cairo = cairo_create(surface);
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(description, kEmPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    for (auto _ : state) {
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        pango_layout_set_text(layout, kLineUtf8, -1);
        cairo_move_to(cairo, 4, 14);
        pango_cairo_show_layout(cairo, layout);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    g_object_unref(map);
}
BENCHMARK(PangoShowLayout);
#endif

} // namespace
