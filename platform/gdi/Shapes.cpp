/*
 * Draws filled shapes, rectangles, single pixels and flood fills on a device context. Logical
 * coordinates are first mapped to device pixels; curved and polygonal outlines then become a path
 * for DrawOrRecord, while upright rectangles and flooded areas become horizontal spans directly. A
 * span's code is an index into a small array of paints, so one list can mix pen and brush pixels,
 * and PaintSpans or PaintShapeSpans puts them on the bitmap under a raster operation. Rectangle
 * tries the direct way first and builds a path when a path is open or the pen needs real stroking.
 * DrawFigures turns figures into pen and brush spans.
 */
#include "platform/gdi/Shapes.h"

#include "platform/gdi/DcInternal.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The control distance of a quarter ellipse drawn as one cubic Bézier.
constexpr double kQuarterArc = 0.5522847498307936;

// Device-space edges that lie on the outline itself, unlike a RECT, whose right and bottom are
// exclusive: a device rectangle from 0 to 10 gives left 0 and right 9.
struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// The outline box through the centres of a device rectangle's outer
// pixels, pulled in for an inside-frame pen.
Box OutlineBox(const DeviceContext& dc, const RECT& device) {
    Box box{double(device.left), double(device.top), double(device.right - 1),
            double(device.bottom - 1)};
    const PenObject* pen = dc.state.pen;
    if (pen && pen->Dash() == PS_INSIDEFRAME && PenVisible(dc)) {
        // Integer halving keeps the stroke inside the rectangle: a pen 5 wide gives an inset of 2,
        // so edges 0 and 9 move to 2 and 7 and the stroke again reaches pixels 0 and 9. In a small
        // rectangle a wide pen can push left past right, which is why Ellipse and RoundRect hold
        // their radii at zero or more.
        int inset = PenDeviceWidth(dc) / 2;
        box.left += inset;
        box.top += inset;
        box.right -= inset;
        box.bottom -= inset;
    }
    return box;
}

// Appends two control points and an end point. The curve starts at whatever point is last in the
// path, so the path must already hold one.
void Bezier(std::vector<PathPoint>& path, double x1, double y1, double x2, double y2, double x3,
            double y3) {
    path.push_back(PathPoint{x1, y1, PT_BEZIERTO});
    path.push_back(PathPoint{x2, y2, PT_BEZIERTO});
    path.push_back(PathPoint{x3, y3, PT_BEZIERTO});
}

// The flag is combined with the last point's own type, so a path that ends in a curve keeps
// PT_BEZIERTO and gains PT_CLOSEFIGURE. Code that compares a type for equality must allow for
// that.
void Close(std::vector<PathPoint>& path) {
    if (!path.empty())
        path.back().type |= PT_CLOSEFIGURE;
}

std::vector<PathPoint> RectanglePath(const Box& box) {
    std::vector<PathPoint> path{
        PathPoint{box.left, box.top, PT_MOVETO}, PathPoint{box.right, box.top, PT_LINETO},
        PathPoint{box.right, box.bottom, PT_LINETO}, PathPoint{box.left, box.bottom, PT_LINETO}};
    Close(path);
    return path;
}

// Corners of radii (rx, ry); zero radii give a rectangle.
std::vector<PathPoint> RoundedPath(const Box& box, double rx, double ry) {
    if (rx <= 0 || ry <= 0)
        return RectanglePath(box);
    // The control points lie this far from where a curve meets its side, towards the corner: a
    // radius of 10 gives about 5.52.
    double kx = rx * kQuarterArc;
    double ky = ry * kQuarterArc;
    const Box& b = box;
    // The outline starts below the top right corner and runs down the right side, then along the
    // bottom, left and top. The last curve ends exactly on this starting point, so closing adds no
    // visible line.
    std::vector<PathPoint> path{PathPoint{b.right, b.top + ry, PT_MOVETO}};
    path.push_back(PathPoint{b.right, b.bottom - ry, PT_LINETO});
    Bezier(path, b.right, b.bottom - ry + ky, b.right - rx + kx, b.bottom, b.right - rx, b.bottom);
    path.push_back(PathPoint{b.left + rx, b.bottom, PT_LINETO});
    Bezier(path, b.left + rx - kx, b.bottom, b.left, b.bottom - ry + ky, b.left, b.bottom - ry);
    path.push_back(PathPoint{b.left, b.top + ry, PT_LINETO});
    Bezier(path, b.left, b.top + ry - ky, b.left + rx - kx, b.top, b.left + rx, b.top);
    path.push_back(PathPoint{b.right - rx, b.top, PT_LINETO});
    Bezier(path, b.right - rx + kx, b.top, b.right, b.top + ry - ky, b.right, b.top + ry);
    Close(path);
    // Lines of zero length where the corners meet are harmless but noisy.
    path.erase(std::remove_if(path.begin() + 1, path.end(),
                              [&](const PathPoint& point) {
                                  // The search begins at the second point, so there is a
                                  // predecessor to look at. A side vanishes when the radii use up
                                  // its whole length, as in an ellipse; dropping its line is
                                  // harmless because the next curve starts at the same place.
                                  const PathPoint& previous = *(&point - 1);
                                  return point.type == PT_LINETO && point.x == previous.x &&
                                         point.y == previous.y;
                              }),
               path.end());
    return path;
}

// Pixels [from, to) of a 32-bit row, clipped to the row's width.
void StoreRun(uint32_t* row, int width, int from, int to, uint32_t value) {
    from = std::max(from, 0);
    to = std::min(to, width);
    if (to - from == 1)
        row[from] = value;
    else if (from < to)
        FillPixels(row + from, size_t(to - from), value);
}

// The rows of FastRectangle's spans painted as they are made, for a bitmap
// without a clip region: the spans of a row do not overlap, so the order
// in which they are painted does not matter.
void PaintRectangleRows(BitmapObject& bitmap, const RECT& device, int firstRow, int lastRow,
                        const Paint* pen, const Paint* brush, int rop2) {
    const int left = device.left;
    const int right = device.right;
    const int top = device.top;
    const int bottom = device.bottom;
    const int width = bitmap.width;
    // Rows are cut to the bitmap here, before Row(y) is asked for; columns are cut later, run by
    // run.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, bitmap.height);
    if ((!pen && !brush) || (pen && (right <= left || bottom <= top)))
        return;
    // Without a pen the last row and the last column belong to the outline and stay unpainted,
    // hence bottom - 1 here and right - 1 in the brush runs below.
    if (!pen)
        lastRow = std::min(lastRow, bottom - 1);
    // Solid paints into 32 bits under an operation that ignores the
    // destination are one value stored along each run, as PaintSpan stores.
    if (bitmap.bitsPerPixel == 32 && IgnoresDestination(rop2) && (!pen || !pen->pattern) &&
        (!brush || !brush->pattern)) {
        // The operation ignores the destination, so any value can stand for it and zero serves;
        // the mask leaves the top byte of the stored pixel clear.
        const uint32_t penValue = pen ? Rop2(rop2, pen->value, 0) & 0xFFFFFFu : 0;
        const uint32_t brushValue = brush ? Rop2(rop2, brush->value, 0) & 0xFFFFFFu : 0;
        if (!pen) {
            for (int y = firstRow; y < lastRow; ++y)
                StoreRun(reinterpret_cast<uint32_t*>(bitmap.Row(y)), width, left, right - 1,
                         brushValue);
            return;
        }
        // The runs of a middle row, cut to the row once: the pen's two
        // pixels (where they fall inside it) and the brush between them.
        const bool leftEdge = left >= 0 && left < width;
        const bool rightEdge = right - 1 > left && right - 1 >= 0 && right - 1 < width;
        // With left -3, right 5 and a bitmap 4 wide, both edge columns fall outside and the brush
        // run is cut to 0 up to 4, so the whole row is brush.
        const int insideFrom = std::max(left + 1, 0);
        const int insideTo = std::min(right - 1, width);
        const bool inside = brush && right - left > 2 && insideFrom < insideTo;
        for (int y = firstRow; y < lastRow; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(bitmap.Row(y));
            // Compared with the rectangle's own edges rather than the clipped rows, so a rectangle
            // that begins above the bitmap shows no false top line at row 0.
            if (y == top || y == bottom - 1) {
                StoreRun(row, width, left, right, penValue);
                continue;
            }
            if (leftEdge)
                row[left] = penValue;
            if (inside)
                FillPixels(row + insideFrom, size_t(insideTo - insideFrom), brushValue);
            if (rightEdge)
                row[right - 1] = penValue;
        }
        return;
    }
    auto paint = [&](int y, int from, int to, const Paint& with) {
        PaintSpan(bitmap, y, std::max(from, 0), std::min(to, width), with, rop2);
    };
    for (int y = firstRow; y < lastRow; ++y) {
        // With no pen there must be a brush, since the case of neither returned at the top.
        if (!pen) {
            paint(y, left, right - 1, *brush);
            continue;
        }
        if (y == top || y == bottom - 1) {
            paint(y, left, right, *pen);
            continue;
        }
        paint(y, left, left + 1, *pen);
        if (brush && right - left > 2)
            paint(y, left + 1, right - 1, *brush);
        // A rectangle one pixel wide has a single column, already painted as the left edge.
        // Painting it again would undo it under an operation such as R2_XORPEN.
        if (right - 1 > left)
            paint(y, right - 1, right, *pen);
    }
}

// Returns false, before anything is painted, when the pen is wider than one pixel or dashed; the
// caller must then stroke a path. True means the rectangle is dealt with, even if nothing was
// visible. An inside-frame pen one pixel wide is accepted because its inset would be 1 / 2 = 0,
// the same as a solid pen.
bool FastRectangle(DeviceContext& dc, const RECT& device) {
    const PenObject* pen = dc.state.pen;
    bool visiblePen = PenVisible(dc);
    if (visiblePen &&
        (PenDeviceWidth(dc) > 1 || (pen->Dash() != PS_SOLID && pen->Dash() != PS_INSIDEFRAME)))
        return false;
    Paint brushPaint;
    bool fill = BrushPaint(dc, dc.state.brush, brushPaint);
    Paint penPaint = visiblePen ? SolidPaint(dc, pen->colour) : Paint();
    int left = device.left;
    int top = device.top;
    int right = device.right;
    int bottom = device.bottom;
    // Only the rows that can be seen are made into spans.
    RECT box = DrawableBox(dc);
    int firstRow = std::max(top, int(box.top));
    int lastRow = std::min(bottom, int(box.bottom));
    // With no clip region the rows go straight to the bitmap. Otherwise the same runs are
    // collected below as spans and left to PaintSpans, so a change to the geometry must be made in
    // both places.
    if (!dc.state.clip && FastPathsEnabled() && dc.state.rop2 != R2_NOP && dc.state.bitmap) {
        PaintRectangleRows(*dc.state.bitmap, device, firstRow, lastRow,
                           visiblePen ? &penPaint : nullptr, fill ? &brushPaint : nullptr,
                           dc.state.rop2);
        return true;
    }
    std::vector<Span> spans;
    if (visiblePen) {
        if (right <= left || bottom <= top)
            return true;
        for (int y = firstRow; y < lastRow; ++y) {
            if (y == top || y == bottom - 1) {
                spans.push_back(Span{y, left, right, kCodePen});
                continue;
            }
            spans.push_back(Span{y, left, left + 1, kCodePen});
            if (fill && right - left > 2)
                spans.push_back(Span{y, left + 1, right - 1, kCodeBrush});
            if (right - 1 > left)
                spans.push_back(Span{y, right - 1, right, kCodePen});
        }
    } else if (fill) {
        for (int y = firstRow; y < std::min(lastRow, bottom - 1); ++y)
            spans.push_back(Span{y, left, right - 1, kCodeBrush});
    }
    const Paint* paints[kCodeCount] = {nullptr, &penPaint, nullptr, fill ? &brushPaint : nullptr};
    PaintSpans(dc, spans, paints);
    return true;
}

// Accepts a real handle or a system colour index plus one. COLOR_WINDOW is 5, so a handle of 6
// yields the brush of colour 5. The added one keeps index 0 distinct from a null handle, which
// goes to AsBrush like any other.
BrushObject* BrushFromHandle(HBRUSH brush) {
    // (HBRUSH)(COLOR_WINDOW + 1) and the like name a system colour.
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= uintptr_t(COLOR_MENUBAR) + 1)
        return AsBrush(GetSysColorBrush(int(value - 1)));
    return AsBrush(brush);
}

// Only the rows are limited to the drawable box; each span keeps the rectangle's full width. An
// empty or reversed rectangle adds nothing.
void RectSpans(const DeviceContext& dc, const RECT& rect, BYTE code, std::vector<Span>& spans) {
    RECT box = DrawableBox(dc);
    int lastRow = std::min(rect.bottom, box.bottom);
    for (int y = std::max(rect.top, box.top); y < lastRow; ++y) {
        if (rect.left < rect.right)
            spans.push_back(Span{y, rect.left, rect.right, code});
    }
}

// Joins the points from ArcPoints with straight lines. Closing the path then draws the chord; for
// a pie the centre is added first, so the closing line becomes the second radius. The centre is
// halfway between the outer pixels: edges 0 and 10 give 4.5.
bool ArcShape(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
              int yEnd, bool pie) {
    if (!dc)
        return false;
    RECT device = ToDeviceRect(dc->state, RECT{left, top, right, bottom});
    POINT start = ToDevice(dc->state, POINT{xStart, yStart});
    POINT end = ToDevice(dc->state, POINT{xEnd, yEnd});
    std::vector<FigurePoint> arc;
    ArcPoints(*dc, device, FigurePoint{double(start.x), double(start.y)},
              FigurePoint{double(end.x), double(end.y)}, arc);
    std::vector<PathPoint> path;
    for (size_t k = 0; k < arc.size(); ++k)
        path.push_back(PathPoint{arc[k].x, arc[k].y, k == 0 ? PT_MOVETO : PT_LINETO});
    if (pie)
        path.push_back(PathPoint{(device.left + device.right - 1) / 2.0,
                                 (device.top + device.bottom - 1) / 2.0, PT_LINETO});
    Close(path);
    DrawOrRecord(*dc, path, true, ALTERNATE, true);
    return true;
}

} // namespace

// Collects the pen's spans first and the brush's after them in one list, then paints them together
// under the context's raster operation. It returns early when neither would paint or the drawable
// box is empty.
void DrawFigures(DeviceContext& dc, const std::vector<Figure>& figures, bool fill, int fillMode,
                 bool stroke) {
    if (!dc.state.bitmap)
        return;
    bool pen = stroke && PenVisible(dc);
    Paint brushPaint;
    bool brush = fill && BrushPaint(dc, dc.state.brush, brushPaint);
    if (!pen && !brush)
        return;
    RECT limit = DrawableBox(dc);
    if (limit.left >= limit.right || limit.top >= limit.bottom)
        return;
    // A large shape has many spans; their memory is kept for the next one.
    thread_local std::vector<Span> spans;
    // The list still holds the previous shape's spans. Being one per thread, it must not be in use
    // by an outer call of this function on the same thread.
    spans.clear();
    if (pen)
        PenCoverage(dc, figures, spans);
    if (brush)
        FillCoverage(figures, fillMode, kCodeBrush, limit, spans);
    Paint penPaint = pen ? SolidPaint(dc, dc.state.pen->colour) : Paint();
    Paint gapPaint = SolidPaint(dc, dc.state.backgroundColour);
    // The order must match the span codes: pen, then background colour, then brush. The brush's
    // slot is null when no brush spans were made.
    const Paint* paints[kCodeCount] = {nullptr, &penPaint, &gapPaint,
                                       brush ? &brushPaint : nullptr};
    PaintShapeSpans(dc, spans, paints, dc.state.rop2);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return FALSE;
    RECT device = ToDeviceRect(dc->state, RECT{left, top, right, bottom});
    // An open path has to record the outline instead of painting it, so the direct way is skipped
    // then.
    if (!dc->pathOpen && FastRectangle(*dc, device))
        return TRUE;
    DrawOrRecord(*dc, RectanglePath(OutlineBox(*dc, device)), true, ALTERNATE, true);
    return TRUE;
}

// The radii are half the box, so the straight sides of RoundedPath have no length and four curves
// remain. A box from 0 to 9 gives a radius of 4.5. A box turned inside out by a wide pen gives
// zero radii and falls back to a rectangle.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return FALSE;
    Box box = OutlineBox(*dc, ToDeviceRect(dc->state, RECT{left, top, right, bottom}));
    double rx = std::max(0.0, (box.right - box.left) / 2);
    double ry = std::max(0.0, (box.bottom - box.top) / 2);
    DrawOrRecord(*dc, RoundedPath(box, rx, ry), true, ALTERNATE, true);
    return TRUE;
}

// Width and height are the full size of the corner ellipse, hence the halving; the absolute value
// copes with mirrored axes. Radii stop at half the box: a width of 20 at scale 1 in a box from 0
// to 9 gives 4.5, not 10, so opposite corners never overlap.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    if (!dc)
        return FALSE;
    Box box = OutlineBox(*dc, ToDeviceRect(dc->state, RECT{left, top, right, bottom}));
    double rx = std::min(std::fabs(width * ScaleX(dc->state)) / 2, (box.right - box.left) / 2);
    double ry = std::min(std::fabs(height * ScaleY(dc->state)) / 2, (box.bottom - box.top) / 2);
    DrawOrRecord(*dc, RoundedPath(box, std::max(rx, 0.0), std::max(ry, 0.0)), true, ALTERNATE,
                 true);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    return PolyPolygon(dc, points, &count, 1);
}

// The polygons' points lie one after another in a single array. A polygon of fewer than two points
// makes the whole call fail, and nothing is drawn, not even the polygons before it.
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygonCount) {
    if (!dc || !points || !counts || polygonCount <= 0)
        return FALSE;
    std::vector<PathPoint> path;
    for (int polygon = 0; polygon < polygonCount; ++polygon) {
        if (counts[polygon] < 2)
            return FALSE;
        // The points pointer is never reset: with counts 3 and 4 the second polygon takes points 3
        // to 6.
        for (int k = 0; k < counts[polygon]; ++k, ++points) {
            POINT device = ToDevice(dc->state, *points);
            path.push_back(
                PathPoint{double(device.x), double(device.y), k == 0 ? PT_MOVETO : PT_LINETO});
        }
        Close(path);
    }
    DrawOrRecord(*dc, path, true, dc->state.polyFillMode, true);
    return TRUE;
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) {
    return ArcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, false);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    return ArcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, true);
}

// Covers the rectangle up to its exclusive right and bottom edges and replaces what is there,
// whatever raster operation the context has selected. A brush that yields no paint still counts as
// success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    BrushObject* fill = BrushFromHandle(brush);
    if (!dc || !rect || !fill)
        return FALSE;
    Paint paint;
    if (!BrushPaint(*dc, fill, paint))
        return TRUE;
    std::vector<Span> spans;
    RectSpans(*dc, ToDeviceRect(dc->state, *rect), kCodeBrush, spans);
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintSpans(*dc, spans, paints, R2_COPYPEN);
    return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    BrushObject* fill = BrushFromHandle(brush);
    if (!dc || !rect || !fill)
        return FALSE;
    RECT device = ToDeviceRect(dc->state, *rect);
    if (device.left >= device.right || device.top >= device.bottom)
        return TRUE;
    Paint paint;
    if (!BrushPaint(*dc, fill, paint))
        return TRUE;
    // The frame is one logical unit thick after scaling, and no thicker than the rectangle itself.
    // A vertical scale of 2.4 gives rows 2 pixels thick; a scale below 1 still gives one.
    int frameX = std::min<int>(WidthToDevice(dc->state, 1), device.right - device.left);
    int frameY = std::min<int>(int(std::lround(std::max(1.0, std::fabs(ScaleY(dc->state))))),
                               device.bottom - device.top);
    std::vector<Span> spans;
    RECT box = DrawableBox(*dc);
    int lastRow = std::min(device.bottom, box.bottom);
    for (int y = std::max(device.top, box.top); y < lastRow; ++y) {
        if (y < device.top + frameY || y >= device.bottom - frameY) {
            spans.push_back(Span{y, device.left, device.right, kCodeBrush});
            continue;
        }
        spans.push_back(Span{y, device.left, device.left + frameX, kCodeBrush});
        // The right side starts no earlier than the left one ends, so no pixel gets two spans: 3
        // pixels wide with a frame of 2 gives 0 to 2 and then 2 to 3.
        spans.push_back(Span{y, std::max(device.left + frameX, device.right - frameX), device.right,
                             kCodeBrush});
    }
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintShapeSpans(*dc, spans, paints, R2_COPYPEN);
    return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    if (!dc || !rect)
        return FALSE;
    std::vector<Span> spans;
    RectSpans(*dc, ToDeviceRect(dc->state, *rect), kCodeBrush, spans);
    // R2_NOT inverts the destination and takes nothing from the source, so a default paint will
    // do. Inverting the same rectangle twice restores it.
    Paint paint;
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintSpans(*dc, spans, paints, R2_NOT);
    return TRUE;
}

// Writes the pixel directly, so neither the pen, the brush nor the raster operation plays a part.
// The result is converted back from the stored pixel and can differ from the colour asked for.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!dc || !dc->state.bitmap)
        return CLR_INVALID;
    POINT device = ToDevice(dc->state, POINT{x, y});
    if (!DrawableRegion(*dc).Contains(device.x, device.y))
        return CLR_INVALID;
    BitmapObject& bitmap = *dc->state.bitmap;
    uint32_t pixel = ColourToPixel(bitmap, ResolveColour(*dc, colour));
    WritePixel(bitmap, device.x, device.y, pixel);
    return PixelToColour(bitmap, pixel);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    return SetPixel(dc, x, y, colour) != CLR_INVALID;
}

// Reading obeys the clip as well: a pixel outside it gives CLR_INVALID although the bitmap holds a
// colour there.
COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc || !dc->state.bitmap)
        return CLR_INVALID;
    POINT device = ToDevice(dc->state, POINT{x, y});
    if (!DrawableRegion(*dc).Contains(device.x, device.y))
        return CLR_INVALID;
    const BitmapObject& bitmap = *dc->state.bitmap;
    return PixelToColour(bitmap, ReadPixel(bitmap, device.x, device.y));
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF colour) {
    return ExtFloodFill(dc, x, y, colour, FLOODFILLBORDER);
}

// Finds the whole area first and paints it afterwards, because painting during the search would
// change the very pixels being tested. The start must lie inside the clip, but the search is
// bounded by the bitmap alone and may pass through clipped pixels to reach others.
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF colour, UINT type) {
    if (!dc || !dc->state.bitmap || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE))
        return FALSE;
    const BitmapObject& bitmap = *dc->state.bitmap;
    POINT start = ToDevice(dc->state, POINT{x, y});
    if (!DrawableRegion(*dc).Contains(start.x, start.y))
        return FALSE;
    uint32_t key = ColourToPixel(bitmap, ResolveColour(*dc, colour));
    bool border = type == FLOODFILLBORDER;
    // One test serves both types: with a border, a pixel is fillable when it differs from the key;
    // with a surface, when it equals it.
    auto fillable = [&](int px, int py) { return (ReadPixel(bitmap, px, py) == key) != border; };
    if (!fillable(start.x, start.y))
        return FALSE;
    int width = bitmap.width;
    int height = bitmap.height;
    // One bit per pixel, rounded up to whole words: 100 by 10 pixels need 16 words. The sizes are
    // widened before multiplying so that a large bitmap does not overflow an int.
    std::vector<uint64_t> visited((size_t(width) * size_t(height) + 63) / 64, 0);
    auto seen = [&](int px, int py) {
        size_t index = size_t(py) * size_t(width) + size_t(px);
        return (visited[index / 64] >> (index % 64)) & 1;
    };
    auto mark = [&](int px, int py) {
        size_t index = size_t(py) * size_t(width) + size_t(px);
        visited[index / 64] |= uint64_t(1) << (index % 64);
    };
    std::vector<Span> spans;
    // An explicit stack rather than recursion, so a winding area cannot exhaust the call stack.
    std::vector<POINT> pending{start};
    while (!pending.empty()) {
        POINT seed = pending.back();
        pending.pop_back();
        // A seed may have been covered by another run since it was pushed, and is then dropped.
        if (seen(seed.x, seed.y) || !fillable(seed.x, seed.y))
            continue;
        int left = seed.x;
        // Widening stops at pixels already seen, so each pixel ends up in exactly one span;
        // operations that depend on the destination rely on that.
        while (left > 0 && !seen(left - 1, seed.y) && fillable(left - 1, seed.y))
            --left;
        int right = seed.x + 1;
        while (right < width && !seen(right, seed.y) && fillable(right, seed.y))
            ++right;
        for (int px = left; px < right; ++px)
            mark(px, seed.y);
        spans.push_back(Span{seed.y, left, right, kCodeBrush});
        // Looks only directly above and below the run, so the fill does not leak through diagonal
        // gaps. Each stretch of open pixels gets one seed, at its first pixel: open pixels 3 to 5
        // and 8 to 9 push 3 and 8, and widening finds the rest, including what lies beyond this
        // run's ends.
        for (int row : {seed.y - 1, seed.y + 1}) {
            if (row < 0 || row >= height)
                continue;
            bool inRun = false;
            for (int px = left; px < right; ++px) {
                bool open = !seen(px, row) && fillable(px, row);
                if (open && !inRun)
                    pending.push_back(POINT{px, row});
                inRun = open;
            }
        }
    }
    Paint paint;
    if (!BrushPaint(*dc, dc->state.brush, paint))
        return TRUE;
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    // The spans are in the order they were found, not sorted by row. Unlike FillRect, this honours
    // the context's raster operation.
    PaintShapeSpans(*dc, spans, paints, dc->state.rop2);
    return TRUE;
}
