// The device context's fills and stretches against Cairo drawing the same
// shapes straight into an ARGB32 surface.
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 1000;
constexpr int kStarPoints = 100; // 200 vertices
constexpr int kShrunkSide = 333;

class Surface {
public:
    explicit Surface(int side) {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), side, side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Surface() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    void* bits() const { return m_bits; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

std::vector<POINT> Star() {
    std::vector<POINT> points;
    for (int k = 0; k < kStarPoints * 2; ++k) {
        double radius = (k % 2 == 0) ? kSide * 0.49 : kSide * 0.2;
        double angle = M_PI * k / kStarPoints;
        points.push_back(POINT{LONG(kSide / 2 + radius * std::cos(angle)),
                               LONG(kSide / 2 + radius * std::sin(angle))});
    }
    return points;
}

struct CairoSurface {
    CairoSurface() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
        cairo = cairo_create(surface);
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cairo, 0.2, 0.4, 0.9);
    }
    ~CairoSurface() {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cairo;
};

void GdiStarPolygon(benchmark::State& state) {
    Surface surface(kSide);
    std::vector<POINT> star = Star();
    HBRUSH brush = CreateSolidBrush(RGB(50, 100, 230));
    SelectObject(surface.dc(), brush);
    SelectObject(surface.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(surface.dc(), WINDING);
    for (auto _ : state)
        Polygon(surface.dc(), star.data(), int(star.size()));
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
BENCHMARK(GdiStarPolygon);

void CairoStarPolygon(benchmark::State& state) {
    CairoSurface target;
    std::vector<POINT> star = Star();
    for (auto _ : state) {
        cairo_move_to(target.cairo, star[0].x, star[0].y);
        for (size_t k = 1; k < star.size(); ++k)
            cairo_line_to(target.cairo, star[k].x, star[k].y);
        cairo_close_path(target.cairo);
        cairo_fill(target.cairo);
        cairo_surface_flush(target.surface);
    }
}
BENCHMARK(CairoStarPolygon);

void GdiHalftoneStretch(benchmark::State& state) {
    Surface source(kSide);
    Surface target(kShrunkSide);
    auto* pixels = static_cast<uint32_t*>(source.bits());
    for (int k = 0; k < kSide * kSide; ++k)
        pixels[k] = uint32_t(k * 2654435761u) & 0xFFFFFF;
    SetStretchBltMode(target.dc(), HALFTONE);
    for (auto _ : state)
        StretchBlt(target.dc(), 0, 0, kShrunkSide, kShrunkSide, source.dc(), 0, 0, kSide, kSide,
                   SRCCOPY);
}
BENCHMARK(GdiHalftoneStretch);

void CairoScaleDown(benchmark::State& state) {
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShrunkSide, kShrunkSide);
    for (auto _ : state) {
        cairo_t* cairo = cairo_create(target);
        cairo_scale(cairo, double(kShrunkSide) / kSide, double(kShrunkSide) / kSide);
        cairo_set_source_surface(cairo, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}
BENCHMARK(CairoScaleDown);

void GdiRectangle(benchmark::State& state) {
    Surface surface(kSide);
    HBRUSH brush = CreateSolidBrush(RGB(50, 100, 230));
    SelectObject(surface.dc(), brush);
    for (auto _ : state)
        Rectangle(surface.dc(), 50, 50, 950, 950);
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
BENCHMARK(GdiRectangle);

void CairoRectangle(benchmark::State& state) {
    CairoSurface target;
    for (auto _ : state) {
        cairo_rectangle(target.cairo, 50, 50, 900, 900);
        cairo_fill(target.cairo);
        cairo_surface_flush(target.surface);
    }
}
BENCHMARK(CairoRectangle);

void GdiEllipse(benchmark::State& state) {
    Surface surface(kSide);
    HBRUSH brush = CreateSolidBrush(RGB(50, 100, 230));
    SelectObject(surface.dc(), brush);
    for (auto _ : state)
        Ellipse(surface.dc(), 50, 50, 950, 950);
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
BENCHMARK(GdiEllipse);

void CairoEllipse(benchmark::State& state) {
    CairoSurface target;
    for (auto _ : state) {
        cairo_arc(target.cairo, 500, 500, 450, 0, 2 * M_PI);
        cairo_fill(target.cairo);
        cairo_surface_flush(target.surface);
    }
}
BENCHMARK(CairoEllipse);

} // namespace
