// A page of rich text (about 5 000 words in mixed styles) laid out and drawn
// by the text object into a 32-bit raster, beside Pango laying out and
// drawing the same text with the same styles straight into a cairo surface.
// Both run in each iteration, alternating; `vsPango` is the median of the
// iterations' time ratios (ours over Pango's), `pangoTime` Pango's mean time.
//
// RichTextLongWordSvg: one word without a blank, of 5 000 to 300 000
// characters, laid out in a 300-pixel box and written as SVG, as a publish
// run does; the time of one layout and write, and the lines it made.
#include "BenchSupport.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/output/PublishContext.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWords = 5000;
constexpr int kWidth = 800;
constexpr int kHeight = 8000;

const char* const kVocabulary[] = {"layout", "of",    "the",   "page",  "text",   "draws",
                                   "quick",  "brown", "fox",   "jumps", "over",   "lazy",
                                   "dog",    "with",  "words", "and",   "styles", "mixed"};

// The same words as RTF and as Pango markup: every seventh word bold,
// every eleventh italic, every thirteenth red, a new paragraph every 120.
void BuildTexts(std::string& rtf, std::string& markup) {
    rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
          "{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs24 ";
    markup.clear();
    for (int i = 0; i < kWords; ++i) {
        const std::string word = kVocabulary[i % (sizeof kVocabulary / sizeof *kVocabulary)];
        const bool bold = i % 7 == 0;
        const bool italic = i % 11 == 0;
        const bool red = i % 13 == 0;
        rtf += (bold ? "\\b " : "") + std::string(italic ? "\\i " : "") + (red ? "\\cf1 " : "") +
               word + (red ? "\\cf0" : "") + (italic ? "\\i0" : "") + (bold ? "\\b0" : "") + " ";
        std::string span = word;
        if (bold)
            span = "<b>" + span + "</b>";
        if (italic)
            span = "<i>" + span + "</i>";
        if (red)
            span = "<span foreground=\"#c80000\">" + span + "</span>";
        markup += span + " ";
        if (i % 120 == 119) {
            rtf += "\\par ";
            markup += "\n";
        }
    }
    rtf += "}";
}

void RichTextPage(benchmark::State& state) {
    std::string rtf;
    std::string markup;
    BuildTexts(rtf, markup);
    CQELText text(CQELText::kKindRichText);
    text.SetFlags(0);
    text.SetText(rtf.c_str());
    bench_support::DibRaster raster(kWidth, kHeight);
    const RECT box = {0, 0, kWidth, kHeight};

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cairo = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    // Aliased, as the device context draws text.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 12px");
    pango_font_description_set_absolute_size(font, CQELMain::PointsToPixels(12) * PANGO_SCALE);

    using bench_support::Clock;
    bench_support::PeerTimes times;
    int lines = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        raster.dc()->FillSolidRect(&box, RGB(255, 255, 255));
        // Each drawing lays the text out anew (its first pass measures).
        text.SetNextDrawHint(0);
        text.DrawContent(nullptr, raster.dc(), box, box, nullptr, nullptr, false);
        const Clock::time_point middle = Clock::now();
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, kWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_markup(layout, markup.c_str(), int(markup.size()));
        cairo_move_to(cairo, 0, 0);
        pango_cairo_show_layout(cairo, layout);
        cairo_surface_flush(surface);
        const Clock::time_point end = Clock::now();
        times.Add(state, bench_support::Seconds(start, middle),
                  bench_support::Seconds(middle, end));
        lines = text.GetLineCount();
    }
    times.Report(state, "vsPango", "pangoTime");
    state.counters["lines"] = lines;
    state.counters["pangoLines"] = pango_layout_get_line_count(layout);

    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_font_options_destroy(options);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}
BENCHMARK(RichTextPage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RichTextLongWordSvg(benchmark::State& state) {
    bench_support::StartProject(800, 600);
    ResetRichTextEngine();
    const std::string word = std::string(size_t(state.range(0)), 'x');
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + word + "}";
    CQELText text(CQELText::kKindRichText);
    text.SetName("word");
    text.SetFlags(0);
    text.SetText(rtf.c_str());
    text.SetBoxFromRect(RECT{0, 0, 300, 200});
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (auto _ : state) {
        RECT layout = text.GetBoundRect();
        text.DrawContent(nullptr, &dc, layout, layout, nullptr, nullptr, true);
        FILE* file = std::tmpfile();
        CPublishContext context;
        context.SetPageFile(file);
        text.WriteSVGText(&context, nullptr);
        context.SetPageFile(nullptr);
        std::fclose(file);
    }
    state.counters["lines"] = text.GetLineCount();
}
BENCHMARK(RichTextLongWordSvg)
    ->Arg(5000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
