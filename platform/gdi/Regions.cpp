/*
 * Implements the Windows GDI region calls on top of Region. Handles are resolved with AsRegion and
 * rejected when that gives null, and the set work is then left to Region. Ellipses and polygons
 * become regions by being filled into spans first. Painting goes the other way: the region is
 * mapped from logical to device units, cut into one span per row and run, and passed to PaintSpans
 * with a raster operation.
 */
#include "platform/gdi/Regions.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Ellipses are approximated by a polygon with this many corners, 2.8125 degrees apart.
constexpr int kEllipseSegments = 128;

// The allocated object is itself the handle; nothing here keeps or frees it, so it belongs to the
// caller.
HRGN NewRegion(Region&& region) {
    auto* object = new RegionObject;
    object->region = std::move(region);
    return object;
}

Region RegionFromFigures(const std::vector<Figure>& figures, int fillMode) {
    std::vector<Span> spans;
    // A region is made without a device context, so the fill is bounded by a fixed box around the
    // origin instead of a drawable area.
    RECT limit{-kMaxBitmapSide * 4, -kMaxBitmapSide * 4, kMaxBitmapSide * 4, kMaxBitmapSide * 4};
    FillCoverage(figures, fillMode, kCodeBrush, limit, spans);
    return RegionFromSpans(std::move(spans));
}

// The region in device pixels, mapped from logical units.
Region ToDeviceRegion(const DeviceContext& dc, const Region& region) {
    const DcState& state = dc.state;
    // In MM_TEXT a logical unit is one pixel, so a shift is enough. With viewport origin x 10 and
    // window origin x 3, everything moves right by 7.
    if (state.mapMode == MM_TEXT) {
        Region moved = region;
        moved.Offset(state.viewportOrigin.x - state.windowOrigin.x,
                     state.viewportOrigin.y - state.windowOrigin.y);
        return moved;
    }
    // Other modes may scale or flip, which can reorder bands or make them meet, so each run is
    // mapped as its own rectangle and united with the rest; Combine restores the band order. The
    // cost grows with the number of runs.
    Region result;
    for (const Region::Band& band : region.Bands()) {
        for (size_t k = 0; k + 1 < band.edges.size(); k += 2) {
            RECT rect{band.edges[k], band.top, band.edges[k + 1], band.bottom};
            result = Region::Combine(result, Region::FromRect(ToDeviceRect(state, rect)), RGN_OR);
        }
    }
    return result;
}

// Only rows are clamped to the drawable box; columns go on as they are. A band 0..1000 against box
// rows 0..200 yields 200 spans per run, and a band wholly outside yields none.
void RegionSpans(const DeviceContext& dc, const Region& region, std::vector<Span>& spans) {
    RECT box = DrawableBox(dc);
    for (const Region::Band& band : region.Bands()) {
        int lastRow = std::min(band.bottom, int(box.bottom));
        for (int y = std::max(band.top, int(box.top)); y < lastRow; ++y) {
            for (size_t k = 0; k + 1 < band.edges.size(); k += 2)
                spans.push_back(Span{y, band.edges[k], band.edges[k + 1], kCodeBrush});
        }
    }
}

BOOL PaintRegion(DeviceContext& dc, const Region& deviceRegion, const BrushObject* brush,
                 int rop2) {
    Paint paint;
    // Without a paint from the brush nothing is drawn, yet the call counts as a success.
    if (!BrushPaint(dc, brush, paint))
        return TRUE;
    std::vector<Span> spans;
    RegionSpans(dc, deviceRegion, spans);
    // The paint has to sit in the slot of the code that RegionSpans puts on its spans; the other
    // slots stay null because no span uses them.
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintSpans(dc, spans, paints, rop2);
    return TRUE;
}

} // namespace

// An empty rectangle still gives a valid handle, to an empty region, not null.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(Region::FromRect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // Converting before adding avoids integer overflow and keeps half pixels: edges 0 and 5 give
    // centre 2.5 and radius 2.5. The absolute value in the radii admits swapped corners.
    double centreX = (double(left) + right) / 2;
    double centreY = (double(top) + bottom) / 2;
    double radiusX = std::fabs(double(right) - left) / 2;
    double radiusY = std::fabs(double(bottom) - top) / 2;
    Figure figure;
    for (int k = 0; k < kEllipseSegments; ++k) {
        double angle = 2 * M_PI * k / kEllipseSegments;
        figure.points.push_back(
            FigurePoint{centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)});
    }
    // The outline is a single convex loop, so either fill mode would give the same pixels.
    return NewRegion(RegionFromFigures({figure}, WINDING));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (!rect)
        return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The address of count serves as a one-element array of counts.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount, int fillMode) {
    if (!points || !counts || polygonCount <= 0)
        return nullptr;
    std::vector<Figure> figures;
    for (int polygon = 0; polygon < polygonCount; ++polygon) {
        // Rejected before NewRegion allocates, so there is no object to release.
        if (counts[polygon] < 2)
            return nullptr;
        Figure figure;
        // The polygons lie back to back in one array and points runs on across them: counts {3, 4}
        // read points 0 to 2, then 3 to 6.
        for (int k = 0; k < counts[polygon]; ++k, ++points)
            figure.points.push_back(FigurePoint{double(points->x), double(points->y)});
        figures.push_back(std::move(figure));
    }
    // The figures are filled together so that the mode applies across them; under ALTERNATE a
    // polygon inside another cuts a hole.
    return NewRegion(RegionFromFigures(figures, fillMode));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    RegionObject* target = AsRegion(destination);
    RegionObject* first = AsRegion(source1);
    RegionObject* second = AsRegion(source2);
    // The second source may be null for RGN_COPY alone. On ERROR the destination is left
    // unchanged.
    if (!target || !first || (mode != RGN_COPY && !second) || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // Combine builds a separate result before it is assigned, so a destination that is also a
    // source is read in full first.
    if (mode == RGN_COPY)
        target->region = first->region;
    else
        target->region = Region::Combine(first->region, second->region, mode);
    return target->region.Complexity();
}

// Replaces the contents in place, so the existing handle stays in use.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionObject* object = AsRegion(region);
    if (!object)
        return FALSE;
    object->region = Region::FromRect(RECT{left, top, right, bottom});
    return TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObject* first = AsRegion(a);
    RegionObject* second = AsRegion(b);
    // ERROR is 0, so a bad handle gives the same answer as unequal regions.
    if (!first || !second)
        return ERROR;
    return first->region == second->region;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObject* object = AsRegion(region);
    return object && object->region.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* object = AsRegion(region);
    return object && rect && object->region.Intersects(*rect);
}

int GetRgnBox(HRGN region, RECT* box) {
    RegionObject* object = AsRegion(region);
    // On ERROR the box is not written; an empty region writes all zeros and returns NULLREGION.
    if (!object || !box)
        return ERROR;
    *box = object->region.Box();
    return object->region.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* object = AsRegion(region);
    if (!object)
        return ERROR;
    object->region.Offset(dx, dy);
    return object->region.Complexity();
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    RegionObject* object = AsRegion(region);
    BrushObject* fill = AsBrush(brush);
    if (!dc || !object || !fill)
        return FALSE;
    // Uses R2_COPYPEN whatever the context's rop2 is, whereas PaintRgn takes both brush and rop2
    // from the context.
    return PaintRegion(*dc, ToDeviceRegion(*dc, object->region), fill, R2_COPYPEN);
}

BOOL PaintRgn(HDC dc, HRGN region) {
    RegionObject* object = AsRegion(region);
    if (!dc || !object)
        return FALSE;
    return PaintRegion(*dc, ToDeviceRegion(*dc, object->region), dc->state.brush, dc->state.rop2);
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    RegionObject* object = AsRegion(region);
    BrushObject* fill = AsBrush(brush);
    if (!dc || !object || !fill || width < 0 || height < 0)
        return FALSE;
    Region device = ToDeviceRegion(*dc, object->region);
    // Subtracting two mapped points cancels the origins and leaves only the scale; the absolute
    // value covers axes that run backwards.
    POINT origin = ToDevice(dc->state, POINT{0, 0});
    POINT corner = ToDevice(dc->state, POINT{width, height});
    int frameX = std::abs(corner.x - origin.x);
    int frameY = std::abs(corner.y - origin.y);
    // The frame is what an erosion by the frame's width and height removes.
    Region inner = device;
    // A pixel stays in inner only if all four shifted copies cover it. A square 0..10 with a frame
    // of 2 leaves 2..8 on both axes, so the difference is a ring 2 wide. A frame of 0 leaves inner
    // equal to device and paints nothing.
    const int offsets[4][2] = {{frameX, 0}, {-frameX, 0}, {0, frameY}, {0, -frameY}};
    for (const auto& offset : offsets) {
        Region moved = device;
        moved.Offset(offset[0], offset[1]);
        inner = Region::Combine(inner, moved, RGN_AND);
    }
    return PaintRegion(*dc, Region::Combine(device, inner, RGN_DIFF), fill, R2_COPYPEN);
}

BOOL InvertRgn(HDC dc, HRGN region) {
    RegionObject* object = AsRegion(region);
    if (!dc || !object)
        return FALSE;
    Region device = ToDeviceRegion(*dc, object->region);
    std::vector<Span> spans;
    RegionSpans(*dc, device, spans);
    // R2_NOT inverts the destination without using a source colour, so a default Paint is enough
    // to fill the slot and no brush is needed.
    Paint paint;
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintSpans(*dc, spans, paints, R2_NOT);
    return TRUE;
}
