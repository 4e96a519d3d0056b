// The device context's blits, fills and stretches against Cairo doing the
// same work on the same surface size. Each case times its Cairo peer in the
// same run, iteration by iteration, and reports the ratio beside the time:
// `vsCairo` is the median over the iterations of the device context's time
// over Cairo's, `cairoTime` Cairo's mean time per iteration in seconds.
#include "BenchSupport.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using bench_support::CompareWithPeer;
using bench_support::DibRaster;

// Every benchmark prepares a device context and a Cairo surface outside the clock, then hands two
// lambdas to CompareWithPeer, the first drawing through the device context and the second doing
// Cairo's equivalent. Settings that stay the same, such as the stretch mode, polygon fill mode and
// selected tools, are made once before the loop. The Cairo lambdas end with a flush so that
// pending drawing counts in their time, and the shape paths are rebuilt inside them because
// filling or stroking consumes a path.
constexpr int kSide = 1000;
constexpr int kStarPoints = 100; // 200 vertices
constexpr int kShrunkSide = 333;
constexpr int kGrownSide = 1500;
constexpr COLORREF kFillColour = RGB(50, 100, 230);
constexpr COLORREF kPenColour = RGB(200, 30, 40);

// Selects a solid brush and either a one-pixel solid pen or no pen.
class Tools {
public:
    Tools(HDC dc, bool withPen) : m_dc(dc) {
        m_brush = CreateSolidBrush(kFillColour);
        // Without a pen m_pen stays null and the stock NULL_PEN is selected instead; the
        // destructor relies on that null to delete only a pen made here.
        m_pen = withPen ? CreatePen(PS_SOLID, 1, kPenColour) : nullptr;
        m_oldBrush = SelectObject(dc, m_brush);
        m_oldPen = SelectObject(dc, withPen ? HGDIOBJ(m_pen) : GetStockObject(NULL_PEN));
    }
    ~Tools() {
        // The old objects go back first because a brush or pen must not be deleted while a device
        // context still has it selected. The device context must therefore outlive this object, so
        // the benchmarks declare Tools after the raster.
        SelectObject(m_dc, m_oldBrush);
        SelectObject(m_dc, m_oldPen);
        DeleteObject(m_brush);
        if (m_pen)
            DeleteObject(m_pen);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    HDC m_dc;
    HBRUSH m_brush;
    HPEN m_pen;
    HGDIOBJ m_oldBrush;
    HGDIOBJ m_oldPen;
};

struct CairoSurface {
    explicit CairoSurface(int side = kSide, cairo_format_t format = CAIRO_FORMAT_ARGB32) {
        surface = cairo_image_surface_create(format, side, side);
        cairo = cairo_create(surface);
        // GDI shapes have hard edges, so Cairo's smoothing is turned off to have it do comparable
        // work.
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    }
    ~CairoSurface() {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;
    cairo_surface_t* surface;
    cairo_t* cairo;
};

// The product wraps modulo 2^32 and the mask clears the top byte, so pixel 1 is 0x3779B9. The
// values depend only on the index, so two buffers filled this way hold the same picture.
void Noise(uint32_t* pixels, int count) {
    for (int k = 0; k < count; ++k)
        pixels[k] = uint32_t(k * 2654435761u) & 0xFFFFFF;
}

std::vector<POINT> Star() {
    std::vector<POINT> points;
    for (int k = 0; k < kStarPoints * 2; ++k) {
        // Even vertices lie 490 from the centre and odd ones 200, at steps of 1.8 degrees. Vertex
        // 0 is (990, 500); vertex 1 falls at about (699.9, 506.3) and is cut to (699, 506).
        double radius = (k % 2 == 0) ? kSide * 0.49 : kSide * 0.2;
        double angle = M_PI * k / kStarPoints;
        points.push_back(POINT{LONG(kSide / 2 + radius * std::cos(angle)),
                               LONG(kSide / 2 + radius * std::sin(angle))});
    }
    return points;
}

// Cairo's fill, and for a pen its one-pixel stroke through the pixel
// centres, in the pen's colour over the fill.
void CairoFillAndStroke(cairo_t* cairo, bool withPen) {
    // The components repeat kFillColour and, below, kPenColour, scaled to 0 to 1; a change to
    // either constant has to be made here too.
    cairo_set_source_rgb(cairo, 50 / 255.0, 100 / 255.0, 230 / 255.0);
    if (!withPen) {
        cairo_fill(cairo);
        return;
    }
    // cairo_fill would clear the path that the stroke still needs. Either branch ends with an
    // empty path, so the next iteration starts afresh.
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 200 / 255.0, 30 / 255.0, 40 / 255.0);
    cairo_set_line_width(cairo, 1.0);
    cairo_stroke(cairo);
}

void BitBltCopy(benchmark::State& state) {
    DibRaster source(kSide, kSide);
    DibRaster target(kSide, kSide);
    Noise(static_cast<uint32_t*>(source.bits()), kSide * kSide);
    CairoSurface cairoSource(kSide, CAIRO_FORMAT_RGB24);
    CairoSurface cairoTarget(kSide, CAIRO_FORMAT_RGB24);
    // Cairo must finish its own drawing before the pixels are written directly, and must be told
    // afterwards that they changed, or it could go on using cached contents.
    cairo_surface_flush(cairoSource.surface);
    Noise(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cairoSource.surface)),
          kSide * kSide);
    cairo_surface_mark_dirty(cairoSource.surface);
    // Replaces the target's pixels instead of blending, as SRCCOPY does.
    cairo_set_operator(cairoTarget.cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairoTarget.cairo, cairoSource.surface, 0, 0);
    CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] { BitBlt(target.hdc(), 0, 0, kSide, kSide, source.hdc(), 0, 0, SRCCOPY); },
        [&] {
            cairo_paint(cairoTarget.cairo);
            cairo_surface_flush(cairoTarget.surface);
        });
}
BENCHMARK(BitBltCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Nearest-neighbour stretch of the whole source to `side` square.
void NearestStretch(benchmark::State& state) {
    int side = int(state.range(0));
    DibRaster source(kSide, kSide);
    DibRaster target(side, side);
    Noise(static_cast<uint32_t*>(source.bits()), kSide * kSide);
    SetStretchBltMode(target.hdc(), COLORONCOLOR);
    CairoSurface cairoSource(kSide, CAIRO_FORMAT_RGB24);
    CairoSurface cairoTarget(side, CAIRO_FORMAT_RGB24);
    cairo_surface_flush(cairoSource.surface);
    Noise(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cairoSource.surface)),
          kSide * kSide);
    cairo_surface_mark_dirty(cairoSource.surface);
    cairo_set_operator(cairoTarget.cairo, CAIRO_OPERATOR_SOURCE);
    // Set before the source, because cairo_set_source_surface fixes the pattern to the scale in
    // force at that moment. For side 333 the factor is 0.333, so the 1000-pixel source just covers
    // the target.
    cairo_scale(cairoTarget.cairo, double(side) / kSide, double(side) / kSide);
    cairo_set_source_surface(cairoTarget.cairo, cairoSource.surface, 0, 0);
    // The filter belongs to the pattern the line above created, so setting it earlier would affect
    // another one.
    cairo_pattern_set_filter(cairo_get_source(cairoTarget.cairo), CAIRO_FILTER_NEAREST);
    CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] {
            StretchBlt(target.hdc(), 0, 0, side, side, source.hdc(), 0, 0, kSide, kSide, SRCCOPY);
        },
        [&] {
            cairo_paint(cairoTarget.cairo);
            cairo_surface_flush(cairoTarget.surface);
        });
}
BENCHMARK(NearestStretch)
    ->Arg(kShrunkSide)
    ->Arg(kGrownSide)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Averaging shrink against Cairo's good filter.
void HalftoneStretch(benchmark::State& state) {
    DibRaster source(kSide, kSide);
    DibRaster target(kShrunkSide, kShrunkSide);
    Noise(static_cast<uint32_t*>(source.bits()), kSide * kSide);
    SetStretchBltMode(target.hdc(), HALFTONE);
    cairo_surface_t* cairoSource = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_surface_t* cairoTarget =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShrunkSide, kShrunkSide);
    CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] {
            StretchBlt(target.hdc(), 0, 0, kShrunkSide, kShrunkSide, source.hdc(), 0, 0, kSide,
                       kSide, SRCCOPY);
        },
        [&] {
            cairo_t* cairo = cairo_create(cairoTarget);
            cairo_scale(cairo, double(kShrunkSide) / kSide, double(kShrunkSide) / kSide);
            cairo_set_source_surface(cairo, cairoSource, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
            cairo_paint(cairo);
            cairo_destroy(cairo);
            cairo_surface_flush(cairoTarget);
        });
    cairo_surface_destroy(cairoTarget);
    cairo_surface_destroy(cairoSource);
}
BENCHMARK(HalftoneStretch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The shape benchmarks take 0 for the brush alone, 1 for brush and pen.
void RectangleFill(benchmark::State& state) {
    bool withPen = state.range(0) != 0;
    DibRaster surface(kSide, kSide);
    Tools tools(surface.hdc(), withPen);
    CairoSurface target;
    CompareWithPeer(
        state, "vsCairo", "cairoTime", [&] { Rectangle(surface.hdc(), 50, 50, 950, 950); },
        [&] {
            // With a pen, GDI's rectangle covers pixels 50 to 949; the path from 50.5 to 949.5
            // with a one-pixel stroke covers the same. With the null pen GDI leaves out one more
            // pixel at the right and bottom, hence the plain 899 by 899 fill from 50.
            if (withPen)
                cairo_rectangle(target.cairo, 50.5, 50.5, 899, 899);
            else
                cairo_rectangle(target.cairo, 50, 50, 899, 899);
            CairoFillAndStroke(target.cairo, withPen);
            cairo_surface_flush(target.surface);
        });
}
BENCHMARK(RectangleFill)
    ->ArgName("pen")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void EllipseFill(benchmark::State& state) {
    bool withPen = state.range(0) != 0;
    DibRaster surface(kSide, kSide);
    Tools tools(surface.hdc(), withPen);
    CairoSurface target;
    CompareWithPeer(
        state, "vsCairo", "cairoTime", [&] { Ellipse(surface.hdc(), 50, 50, 950, 950); },
        [&] {
            cairo_new_path(target.cairo);
            // The radius 449.5 spans 50.5 to 949.5, so a one-pixel stroke reaches from 50 to 950,
            // the box given to Ellipse.
            cairo_arc(target.cairo, 500, 500, 449.5, 0, 2 * M_PI);
            CairoFillAndStroke(target.cairo, withPen);
            cairo_surface_flush(target.surface);
        });
}
BENCHMARK(EllipseFill)
    ->ArgName("pen")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void StarPolygon(benchmark::State& state) {
    bool withPen = state.range(0) != 0;
    DibRaster surface(kSide, kSide);
    Tools tools(surface.hdc(), withPen);
    SetPolyFillMode(surface.hdc(), WINDING);
    std::vector<POINT> star = Star();
    CairoSurface target;
    cairo_set_fill_rule(target.cairo, CAIRO_FILL_RULE_WINDING);
    CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] { Polygon(surface.hdc(), star.data(), int(star.size())); },
        [&] {
            double shift = withPen ? 0.5 : 0.0;
            cairo_move_to(target.cairo, star[0].x + shift, star[0].y + shift);
            for (size_t k = 1; k < star.size(); ++k)
                cairo_line_to(target.cairo, star[k].x + shift, star[k].y + shift);
            // Polygon joins the last vertex to the first by itself; Cairo's stroke would leave
            // that edge out without this call.
            cairo_close_path(target.cairo);
            CairoFillAndStroke(target.cairo, withPen);
            cairo_surface_flush(target.surface);
        });
}
BENCHMARK(StarPolygon)
    ->ArgName("pen")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
