// A page of 50 boxes and ellipses drawn by the page model, on the plain road (the
// platform's aliased pens and brushes) and on the high-quality road (each
// object supersampled off-screen and blended back), beside Cairo drawing the
// same shapes antialiased into an image surface of the page's size. As in
// the device-context benchmarks, `vsCairo` is the median over the
// iterations of the page draw's time over Cairo's, `cairoTime` Cairo's mean
// time per iteration in seconds. Argument 2 is the high-quality road with the
// kept pen strokes dropped before every draw: a page drawn for the first
// time; argument 3 the same with no two shapes of one size, so that no pen
// stroke is drawn twice.
#include "BenchSupport.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/StrokeMemo.h"

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 800;
constexpr int kColumns = 10;
constexpr int kRows = 5; // 50 objects
constexpr int kShapeWidth = 80;
constexpr int kShapeHeight = 60;
constexpr int kLineWidth = 2;

struct Shape {
    RECT box;
    COLORREF fill;
    COLORREF line;
    bool ellipse;
};

// Boxes and ellipses by turns, laid out on a grid, overlapping their
// neighbours a little; `varied`, each of another size.
std::vector<Shape> Shapes(bool varied) {
    std::vector<Shape> shapes;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int x = 10 + column * 97;
            const int y = 15 + row * 150 + (column % 3) * 20;
            const int k = row * kColumns + column;
            const int narrower = varied ? k % 9 : 0;
            const int lower = varied ? k / 9 : 0;
            shapes.push_back(
                Shape{RECT{x, y, x + kShapeWidth + 15 - narrower, y + kShapeHeight - lower},
                      RGB(40 + 4 * k, 200 - 3 * k, 90 + k), RGB(20, 20, 60), k % 2 == 1});
        }
    return shapes;
}

CQELScene* BuildPage(const std::vector<Shape>& shapes) {
    CQELObject* defaultObject = bench_support::StartProject(kPageWidth, kPageHeight);
    auto* page = new CQELScene;
    page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
    page->ResetClipRect();
    page->SetSlot(0, defaultObject);
    page->SetUsedCount(1);
    for (const Shape& shape : shapes) {
        const int width = shape.box.right - shape.box.left;
        const int height = shape.box.bottom - shape.box.top;
        CQELGeometry* geometry = nullptr;
        if (shape.ellipse) {
            auto* ellipse = new CQELEllipse(0, 0);
            ellipse->SetSize(width, height);
            geometry = ellipse;
        } else {
            geometry = new CQELRect(width, height);
        }
        geometry->SetStrokeWidth(kLineWidth);
        geometry->RecalcBounds();
        auto* shading = new CQELAttribute;
        shading->SetColor(0, shape.fill);
        auto* object = new CQELObject;
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = shape.box.left + width / 2;
        object->GetLayoutTransform().poy = shape.box.top + height / 2;
        page->AddObject(object);
    }
    return page;
}

// The same shapes through Cairo, antialiased: fill, then the line inside
// the box's edge as the page draws it.
void CairoShapes(cairo_t* cairo, const std::vector<Shape>& shapes) {
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_set_line_width(cairo, kLineWidth);
    for (const Shape& shape : shapes) {
        const double x = shape.box.left;
        const double y = shape.box.top;
        const double width = shape.box.right - shape.box.left;
        const double height = shape.box.bottom - shape.box.top;
        auto outline = [&](double inset) {
            if (!shape.ellipse) {
                cairo_rectangle(cairo, x + inset, y + inset, width - 2 * inset, height - 2 * inset);
                return;
            }
            cairo_save(cairo);
            cairo_translate(cairo, x + width / 2, y + height / 2);
            cairo_scale(cairo, width / 2 - inset, height / 2 - inset);
            cairo_arc(cairo, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cairo);
        };
        outline(0);
        cairo_set_source_rgb(cairo, GetRValue(shape.fill) / 255.0, GetGValue(shape.fill) / 255.0,
                             GetBValue(shape.fill) / 255.0);
        cairo_fill(cairo);
        outline(kLineWidth / 2.0);
        cairo_set_source_rgb(cairo, GetRValue(shape.line) / 255.0, GetGValue(shape.line) / 255.0,
                             GetBValue(shape.line) / 255.0);
        cairo_stroke(cairo);
    }
}

// Argument 0: the plain road; 1: the high-quality road; 2: the high-quality
// road with nothing kept from the draw before; 3: as 2, the shapes all of
// different sizes.
void RenderPage(benchmark::State& state) {
    const bool high = state.range(0) != 0;
    const bool firstTime = state.range(0) >= 2;
    const std::vector<Shape> shapes = Shapes(state.range(0) == 3);
    CQELScene* page = BuildPage(shapes);
    const int savedAntiAliasing = CQELMain::Thread().antiAliasing;
    CQELMain::Thread().antiAliasing = high ? 1 : 0;
    bench_support::DibRaster surface(kPageWidth, kPageHeight);
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cairo = cairo_create(target);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_DEFAULT);
    bench_support::CompareWithPeer(
        state, "vsCairo", "cairoTime",
        [&] {
            if (firstTime)
                ThreadStrokeMemo().Forget();
            page->DrawPage(surface.dc());
        },
        [&] {
            CairoShapes(cairo, shapes);
            cairo_surface_flush(target);
        });
    cairo_destroy(cairo);
    cairo_surface_destroy(target);
    CQELMain::Thread().antiAliasing = savedAntiAliasing;
    CQELMain::ResetProject(1);
}
BENCHMARK(RenderPage)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
