/*
 * Draws lines, polylines, Bezier curves and arcs with the pen of a device context. The calls turn
 * logical points into path points in device coordinates and give them to DrawOrRecord, which
 * leaves them in an open path or draws them as figures. PenCoverage turns figures into spans of
 * pixels, by StrokeCoverage for a wide pen and by Bresenham steps for a thin one. LineTo,
 * PolyPolyline and LineSegmentsTo have shorter ways that must leave the same pixels and are closed
 * while a path is open. Calls that start at the current position read it before they draw and move
 * it afterwards.
 */
#include "platform/gdi/Lines.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Lengths in pixels, drawn and left out in turn, so each table needs an even number of entries. A
// cycle here is 24 steps; AxisColumns turns down cycles of more than 32.
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
// Flattening tolerance of arcs, in pixels.
constexpr double kArcTolerance = 0.25;

// Where along its dash pattern a cosmetic pen is.
struct PenStyle {
    // Null stands for an unbroken line: Next then answers true and Skip does nothing.
    const int* pattern = nullptr;
    int length = 0;
    int index = 0;
    // Pixels left in the current entry, at least 1 between calls while there is a pattern.
    // AxisLine moves this and index itself and has to keep to that.
    int remaining = 0;

    explicit PenStyle(UINT dash) {
        switch (dash) {
        case PS_DASH:
            pattern = kDash;
            length = 2;
            break;
        case PS_DOT:
            pattern = kDot;
            length = 2;
            break;
        case PS_DASHDOT:
            pattern = kDashDot;
            length = 4;
            break;
        case PS_DASHDOTDOT:
            pattern = kDashDotDot;
            length = 6;
            break;
        default:
            break;
        }
        if (pattern)
            remaining = pattern[0];
    }
    // Moves on `steps` pixels without drawing.
    void Skip(int64_t steps) {
        if (!pattern || steps <= 0)
            return;
        int cycle = 0;
        for (int k = 0; k < length; ++k)
            cycle += pattern[k];
        // Whole cycles change nothing, so only the rest is walked: 1000 steps of a 24-step pattern
        // become 16.
        for (int64_t k = steps % cycle; k > 0; --k)
            Next();
    }
    // Whether the next pixel is drawn, and a step on.
    bool Next() {
        if (!pattern)
            return true;
        // Even entries are dashes and odd ones gaps. The answer is taken before the step, so it
        // still belongs to this pixel when the entry ends with it.
        bool on = index % 2 == 0;
        if (--remaining == 0) {
            index = (index + 1) % length;
            remaining = pattern[index];
        }
        return on;
    }
};

// Gathers pixels into horizontal runs.
class SpanBuilder {
public:
    explicit SpanBuilder(std::vector<Span>& spans) : m_spans(spans) {}
    // The last run is still open when the adding ends, so spans is complete only once the builder
    // is gone.
    ~SpanBuilder() { Flush(); }
    void Add(int x, int y, BYTE code) {
        // The open run grows to either side, so a line walked leftwards also becomes one span:
        // pixels 5, 4, 3 give the half-open run from 3 to 6. Another row, another code or a jump
        // starts a new run.
        if (m_open && y == m_run.y && code == m_run.code) {
            if (x == m_run.right) {
                ++m_run.right;
                return;
            }
            if (x == m_run.left - 1) {
                --m_run.left;
                return;
            }
        }
        Flush();
        m_run = Span{y, x, x + 1, code};
        m_open = true;
    }
    void Flush() {
        if (m_open)
            m_spans.push_back(m_run);
        m_open = false;
    }

private:
    std::vector<Span>& m_spans;
    Span m_run{};
    bool m_open = false;
};

// Bresenham from a to b, b left out. Only the steps whose major coordinate
// falls inside `box` (plus a pixel) are walked; the style moves on over the
// rest.
void CosmeticSegment(POINT a, POINT b, const RECT& box, PenStyle& style, bool opaqueGaps,
                     SpanBuilder& builder) {
    // In 64 bits, as the difference of two coordinates may not fit a LONG.
    int64_t dx = int64_t(b.x) - a.x;
    int64_t dy = int64_t(b.y) - a.y;
    int64_t absX = std::llabs(dx);
    int64_t absY = std::llabs(dy);
    int stepX = dx < 0 ? -1 : 1;
    int stepY = dy < 0 ? -1 : 1;
    bool xMajor = absX >= absY;
    int64_t major = xMajor ? absX : absY;
    int64_t minor = xMajor ? absY : absX;
    if (major == 0)
        return;
    int64_t origin = xMajor ? a.x : a.y;
    int step = xMajor ? stepX : stepY;
    int64_t low = (xMajor ? box.left : box.top) - 1;
    int64_t high = (xMajor ? box.right : box.bottom) + 1;
    // Steps s with low <= origin + s * step < high.
    int64_t first = step > 0 ? low - origin : origin - high + 1;
    // Walking down from origin 10 with low -1 and high 5, the steps run from 6 up to but not
    // including 12, which are the coordinates 4 to -1.
    int64_t last = step > 0 ? high - origin : origin - low + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, major);
    // Nothing of the segment is near the box, yet the pattern moves on by its full length, so the
    // next segment of the figure starts at the right dash.
    if (first >= last) {
        style.Skip(major);
        return;
    }
    style.Skip(first);
    // The minor offset rounds half up: floor((2 s minor + major) / (2 major)).
    int64_t numerator = 2 * first * minor + major;
    // Entering in the middle gives the state the loop would have reached from step 0, so clipping
    // does not shift pixels. For 6 across and 2 down at step 3, the numerator is 18, the offset 18
    // / 12 = 1 and the remainder 6.
    int64_t offset = numerator / (2 * major);
    numerator %= 2 * major;
    for (int64_t s = first; s < last; ++s) {
        int x = int(xMajor ? a.x + s * stepX : a.x + offset * stepX);
        int y = int(xMajor ? a.y + offset * stepY : a.y + s * stepY);
        // Steps before the box test, because pixels outside the box use up the pattern too.
        bool on = style.Next();
        if (x >= box.left - 1 && x <= box.right && y >= box.top - 1 && y <= box.bottom) {
            if (on)
                builder.Add(x, y, kCodePen);
            else if (opaqueGaps)
                builder.Add(x, y, kCodeGap);
        }
        numerator += 2 * minor;
        while (numerator >= 2 * major) {
            numerator -= 2 * major;
            ++offset;
        }
    }
    // With this the pattern has moved exactly `major` steps, however much of the segment was cut
    // off.
    style.Skip(major - last);
}

// Far enough outside any bitmap; keeps the line arithmetic in 64 bits.
constexpr double kCoordinateLimit = double(1 << 29);

// Halves go up for negative values too: -2.5 becomes -2. The clamp has to come before the cast,
// which is undefined for a double that LONG cannot hold.
POINT Rounded(FigurePoint point) {
    double x = std::clamp(std::floor(point.x + 0.5), -kCoordinateLimit, kCoordinateLimit);
    double y = std::clamp(std::floor(point.y + 0.5), -kCoordinateLimit, kCoordinateLimit);
    return POINT{LONG(x), LONG(y)};
}

// The first type is separate because a polyline opens with PT_MOVETO, while the calls that
// continue from the current position give their first point the type of the others.
std::vector<PathPoint> LogicalPoints(const DeviceContext& dc, const POINT* points, int count,
                                     BYTE firstType, BYTE type) {
    std::vector<PathPoint> result;
    result.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        POINT device = ToDevice(dc.state, points[k]);
        result.push_back(PathPoint{double(device.x), double(device.y), k == 0 ? firstType : type});
    }
    return result;
}

// The current position is kept in logical units and converted at each use, so it follows a change
// of the mapping between two calls.
PathPoint CurrentPoint(const DeviceContext& dc, BYTE type) {
    POINT device = ToDevice(dc.state, dc.state.currentPosition);
    return PathPoint{double(device.x), double(device.y), type};
}

// Converts to device coordinates first, so that the tolerance of ArcPoints is in pixels under
// every mapping.
void ArcPath(DeviceContext& dc, int left, int top, int right, int bottom, int xStart, int yStart,
             int xEnd, int yEnd, std::vector<FigurePoint>& points) {
    RECT box = ToDeviceRect(dc.state, RECT{left, top, right, bottom});
    POINT start = ToDevice(dc.state, POINT{xStart, yStart});
    POINT end = ToDevice(dc.state, POINT{xEnd, yEnd});
    ArcPoints(dc, box, FigurePoint{double(start.x), double(start.y)},
              FigurePoint{double(end.x), double(end.y)}, points);
}

// A cosmetic line along one row or one column of a bitmap without a clip
// region, painted run by run: the pixels, paints and raster operation of
// the general road (CosmeticSegment's steps, their spans painted) without
// gathering spans. False where that road must take it.
bool AxisLine(DeviceContext& dc, POINT from, POINT to) {
    if (!FastPathsEnabled() || dc.state.clip || (from.x != to.x && from.y != to.y))
        return false;
    BitmapObject* bitmap = dc.state.bitmap;
    // True means that the line is dealt with, even if there is nothing to paint; LineTo then only
    // moves the current position.
    if (!bitmap || !PenVisible(dc))
        return true;
    if (PenDeviceWidth(dc) > 1)
        return false;
    const int rop2 = dc.state.rop2;
    if (rop2 == R2_NOP)
        return true;
    const POINT a = Rounded(FigurePoint{double(from.x), double(from.y)});
    const POINT b = Rounded(FigurePoint{double(to.x), double(to.y)});
    const bool row = a.y == b.y;
    const int64_t start = row ? a.x : a.y;
    const int64_t length = std::llabs((row ? int64_t(b.x) : int64_t(b.y)) - start);
    const int step = (row ? b.x < a.x : b.y < a.y) ? -1 : 1;
    const int64_t across = row ? a.y : a.x;
    const int64_t extent = row ? bitmap->width : bitmap->height;
    if (length == 0 || across < 0 || across >= (row ? bitmap->height : bitmap->width))
        return true;
    // The steps s whose pixel start + s * step lies inside the bitmap.
    int64_t first = step > 0 ? -start : start - extent + 1;
    // From -3 rightwards over 10 steps in a bitmap 5 wide, first becomes 3 and last 8, which are
    // the pixels 0 to 4.
    int64_t last = step > 0 ? extent - start : start + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, length);
    if (first >= last)
        return true;
    const PenObject& pen = *dc.state.pen;
    const Paint penPaint = SolidPaint(dc, pen.colour);
    const Paint gapPaint = SolidPaint(dc, dc.state.backgroundColour);
    const bool opaqueGaps = dc.state.backgroundMode == OPAQUE;
    PenStyle style(pen.Dash());
    // The steps before the bitmap's edge use up the pattern as if they had been drawn.
    style.Skip(first);
    const bool direct = bitmap->bitsPerPixel == 32 && IgnoresDestination(rop2);
    for (int64_t s = first; s < last;) {
        int64_t run = last - s;
        bool on = true;
        if (style.pattern) {
            on = style.index % 2 == 0;
            run = std::min<int64_t>(run, style.remaining);
            // Does the work of `run` calls of Next at once. The run is capped at remaining, so
            // this reaches 0 but does not pass it.
            style.remaining -= int(run);
            if (style.remaining == 0) {
                style.index = (style.index + 1) % style.length;
                style.remaining = style.pattern[style.index];
            }
        }
        // Null for a gap over a transparent background: the run is passed over and the pixels
        // stay.
        const Paint* paint = on ? &penPaint : (opaqueGaps ? &gapPaint : nullptr);
        if (paint && row) {
            // The span needs its left end, so a run walked leftwards is turned round: start 10, s
            // 2 and run 3 cover 8, 7 and 6, and left is 10 - 2 - 3 + 1 = 6.
            const int64_t left = step > 0 ? start + s : start - s - run + 1;
            PaintSpan(*bitmap, int(across), int(left), int(left + run), *paint, rop2);
        } else if (paint) {
            // Used only when the operation ignores the destination, so 0 can stand in for it and
            // one value serves the whole run.
            const uint32_t value = Rop2(rop2, paint->value, 0) & 0xFFFFFFu;
            for (int64_t k = s; k < s + run; ++k) {
                const int y = int(start + k * step);
                if (direct && !paint->pattern)
                    reinterpret_cast<uint32_t*>(bitmap->Row(y))[across] = value;
                else
                    PaintSpan(*bitmap, y, int(across), int(across) + 1, *paint, rop2);
            }
        }
        s += run;
    }
    return true;
}

// Cosmetic segments along columns of a 32-bit bitmap without a clip
// region, each in a column of its own (one polyline of two points each),
// painted row by row in the order of the bitmap's memory: the pixels of the
// general road, where each column's pixels would otherwise be a row apart.
// Columns never share a pixel, so the order they are painted in changes
// nothing. False where the general road must take them.
bool AxisColumns(DeviceContext& dc, const POINT* points, const DWORD* counts, DWORD polylineCount) {
    if (!FastPathsEnabled() || dc.state.clip || polylineCount < 2)
        return false;
    BitmapObject* bitmap = dc.state.bitmap;
    if (!bitmap || bitmap->bitsPerPixel != 32 || !PenVisible(dc) || PenDeviceWidth(dc) > 1 ||
        !IgnoresDestination(dc.state.rop2))
        return false;
    // With each count equal to 2, polyline k owns the points 2k and 2k + 1, which the loop below
    // relies on.
    for (DWORD polyline = 0; polyline < polylineCount; ++polyline)
        if (counts[polyline] != 2)
            return false;
    const PenObject& pen = *dc.state.pen;
    const Paint penPaint = SolidPaint(dc, pen.colour);
    const Paint gapPaint = SolidPaint(dc, dc.state.backgroundColour);
    const bool opaqueGaps = dc.state.backgroundMode == OPAQUE;
    if (penPaint.pattern || (opaqueGaps && gapPaint.pattern))
        return false;
    // Whether each step of the pen's pattern is drawn, over one cycle.
    bool drawn[32];
    int cycle = 1;
    // An unbroken pen is a cycle of one drawn step, which the painting loop takes as the sign for
    // its shorter branch.
    drawn[0] = true;
    PenStyle style(pen.Dash());
    if (style.pattern) {
        cycle = 0;
        for (int k = 0; k < style.length; ++k)
            cycle += style.pattern[k];
        if (cycle > int(std::size(drawn)))
            return false;
        // The fresh style stands at step 0, so one cycle of Next fills the table: for PS_DOT three
        // times true, then three times false.
        for (int k = 0; k < cycle; ++k)
            drawn[k] = style.Next();
    }
    // A column's pixels lie at rows start + s * step for the steps s in
    // [first, last) that fall inside the bitmap.
    struct Column {
        int x;
        int step;
        // The row of step 0, from which the pattern is counted; it may lie outside the bitmap. top
        // and bottom are inclusive and lie inside it.
        int64_t start;
        int top;
        int bottom;
    };
    // Kept per thread so that its memory is reused. An earlier call may have left columns behind,
    // hence the clear.
    thread_local std::vector<Column> columns;
    columns.clear();
    for (DWORD polyline = 0; polyline < polylineCount; ++polyline) {
        const POINT from = ToDevice(dc.state, points[2 * polyline]);
        const POINT to = ToDevice(dc.state, points[2 * polyline + 1]);
        const POINT a = Rounded(FigurePoint{double(from.x), double(from.y)});
        const POINT b = Rounded(FigurePoint{double(to.x), double(to.y)});
        // Nothing is painted until all checks are done, so the general road can still take the
        // whole call from its beginning. A new check that returns false has to stay before the
        // painting loop.
        if (a.x != b.x)
            return false;
        const int64_t length = std::llabs(int64_t(b.y) - a.y);
        const int step = b.y < a.y ? -1 : 1;
        if (length == 0 || a.x < 0 || a.x >= bitmap->width)
            continue;
        // Upwards from row 12 in a bitmap 10 high, first is 12 - 10 + 1 = 3, the step that reaches
        // row 9.
        int64_t first = step > 0 ? -int64_t(a.y) : int64_t(a.y) - bitmap->height + 1;
        int64_t last = step > 0 ? int64_t(bitmap->height) - a.y : int64_t(a.y) + 1;
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, length);
        if (first >= last)
            continue;
        const int64_t rowA = a.y + first * step;
        const int64_t rowB = a.y + (last - 1) * step;
        columns.push_back(
            Column{int(a.x), step, a.y, int(std::min(rowA, rowB)), int(std::max(rowA, rowB))});
    }
    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.x < b.x; });
    // Sorting has put equal columns side by side. Two lines in one column may overlap, and
    // painting by rows would lose the order in which they cover each other.
    for (size_t k = 1; k < columns.size(); ++k)
        if (columns[k].x == columns[k - 1].x)
            return false;
    if (columns.empty())
        return true;
    const int rop2 = dc.state.rop2;
    const uint32_t penValue = Rop2(rop2, penPaint.value, 0) & 0xFFFFFFu;
    const uint32_t gapValue = Rop2(rop2, gapPaint.value, 0) & 0xFFFFFFu;
    int top = columns[0].top;
    int bottom = columns[0].bottom;
    for (const Column& column : columns) {
        top = std::min(top, column.top);
        bottom = std::max(bottom, column.bottom);
    }
    // Each column's place in its pattern at the row being painted.
    thread_local std::vector<int> phases;
    phases.assign(columns.size(), 0);
    // A bottom-up bitmap has its lowest row first in memory, so going upwards from `bottom` walks
    // the memory forwards.
    const bool upwards = !bitmap->topDown;
    const int firstRow = upwards ? bottom : top;
    const int rowStep = upwards ? -1 : 1;
    for (size_t k = 0; k < columns.size(); ++k) {
        const int64_t steps = (int64_t(firstRow) - columns[k].start) * columns[k].step;
        // The step count is negative when the first row lies before the column's start, and %
        // keeps the sign; adding a cycle mends that. -5 in a cycle of 24 gives phase 19.
        phases[k] = int(((steps % cycle) + cycle) % cycle);
    }
    for (int y = firstRow; upwards ? y >= top : y <= bottom; y += rowStep) {
        uint32_t* row = reinterpret_cast<uint32_t*>(bitmap->Row(y));
        if (cycle == 1) {
            for (const Column& column : columns)
                if (y >= column.top && y <= column.bottom)
                    row[column.x] = penValue;
            continue;
        }
        for (size_t k = 0; k < columns.size(); ++k) {
            const Column& column = columns[k];
            int& phase = phases[k];
            if (y >= column.top && y <= column.bottom) {
                if (drawn[phase])
                    row[column.x] = penValue;
                else if (opaqueGaps)
                    row[column.x] = gapValue;
            }
            // Moves on in rows outside the column as well, so that the phase is right where the
            // column begins. It changes by 1 either way, so one correction brings it back into the
            // cycle.
            phase += rowStep * column.step;
            if (phase < 0)
                phase += cycle;
            else if (phase >= cycle)
                phase -= cycle;
        }
    }
    return true;
}

} // namespace

void PenCoverage(const DeviceContext& dc, const std::vector<Figure>& figures,
                 std::vector<Span>& spans) {
    if (!PenVisible(dc))
        return;
    const PenObject& pen = *dc.state.pen;
    int width = PenDeviceWidth(dc);
    if (width > 1) {
        // Cap and join bits count for geometric pens only; another pen that comes out wider than a
        // pixel gets round ones.
        UINT endCap = pen.Geometric() ? pen.style & PS_ENDCAP_MASK : PS_ENDCAP_ROUND;
        UINT join = pen.Geometric() ? pen.style & PS_JOIN_MASK : PS_JOIN_ROUND;
        StrokeCoverage(figures, width, endCap, join, kCodePen, DrawableBox(dc), spans);
        return;
    }
    bool opaqueGaps = dc.state.backgroundMode == OPAQUE;
    RECT box = DrawableBox(dc);
    for (const Figure& figure : figures) {
        if (figure.points.empty())
            continue;
        // Made anew for each figure, so every figure starts with a fresh dash, while within a
        // figure the pattern runs on round the corners.
        PenStyle style(pen.Dash());
        SpanBuilder builder(spans);
        POINT previous = Rounded(figure.points[0]);
        for (size_t k = 1; k < figure.points.size(); ++k) {
            POINT next = Rounded(figure.points[k]);
            // Each segment leaves its end pixel to the next one, so a corner is not added twice
            // and an open figure lacks its last pixel.
            CosmeticSegment(previous, next, box, style, opaqueGaps, builder);
            previous = next;
        }
        // If the last point already repeats the first, this segment has no length and adds
        // nothing.
        if (figure.closed)
            CosmeticSegment(previous, Rounded(figure.points[0]), box, style, opaqueGaps, builder);
    }
}

void ArcPoints(const DeviceContext& dc, const RECT& box, FigurePoint start, FigurePoint end,
               std::vector<FigurePoint>& points) {
    // The outline runs through the centres of the box's outer pixels.
    double centreX = (box.left + box.right - 1) / 2.0;
    // A box from 0 to 11 covers the pixels 0 to 10, so its centre is 5 and its radius 5.
    double centreY = (box.top + box.bottom - 1) / 2.0;
    double radiusX = std::max(0.0, (box.right - 1 - box.left) / 2.0);
    double radiusY = std::max(0.0, (box.bottom - 1 - box.top) / 2.0);
    // A flat box would lead to a division by zero below; it gives a straight line between its
    // ends, whatever the start and end points are.
    if (radiusX == 0 || radiusY == 0) {
        points.push_back(FigurePoint{centreX - radiusX, centreY - radiusY});
        points.push_back(FigurePoint{centreX + radiusX, centreY + radiusY});
        return;
    }
    // Dividing by the radii turns the ellipse into a circle, so the angle fits the cos and sin
    // below. The start and end points only give directions and need not lie on the outline.
    double startAngle = std::atan2((start.y - centreY) / radiusY, (start.x - centreX) / radiusX);
    double endAngle = std::atan2((end.y - centreY) / radiusY, (end.x - centreX) / radiusX);
    // Rows run downwards, so a counter-clockwise arc has falling angles.
    double sweep = std::fmod(endAngle - startAngle, 2 * M_PI);
    // Brings the sweep to the sign of the direction: from 0 to a quarter turn, counter-clockwise,
    // it becomes minus three quarters. Equal angles give 0 and so a whole turn, which draws the
    // full ellipse.
    if (dc.state.arcDirection == AD_COUNTERCLOCKWISE) {
        if (sweep >= 0)
            sweep -= 2 * M_PI;
    } else if (sweep <= 0) {
        sweep += 2 * M_PI;
    }
    double radius = std::max(radiusX, radiusY);
    // A chord over the angle t strays from the arc by radius * (1 - cos(t / 2)); this is solved
    // for the tolerance. Radius 50 gives about 0.2, so 32 steps for a whole turn.
    double stepAngle = radius > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / radius) : 1.0;
    int steps = std::clamp(int(std::ceil(std::fabs(sweep) / stepAngle)), 4, 4096);
    // Runs to `steps` inclusive to include both ends. Together with the flat case this always adds
    // points, which ArcTo needs for arc.back().
    for (int step = 0; step <= steps; ++step) {
        double angle = startAngle + sweep * step / steps;
        points.push_back(
            FigurePoint{centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)});
    }
}

// While a path records, only the points are kept, and the fill and stroke arguments have no
// effect.
void DrawOrRecord(DeviceContext& dc, const std::vector<PathPoint>& points, bool fill, int fillMode,
                  bool stroke) {
    if (RecordPath(dc, points))
        return;
    DrawFigures(dc, PathToFigures(points), fill, fillMode, stroke);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.currentPosition;
    dc->state.currentPosition = POINT{x, y};
    // The calls that start at the current position leave out their PT_MOVETO while a path is open,
    // so the move has to be recorded here.
    if (dc->pathOpen) {
        FigurePoint point = ToDeviceExact(dc->state, x, y);
        RecordPath(*dc, {PathPoint{point.x, point.y, PT_MOVETO}});
    }
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    if (!dc || !position)
        return FALSE;
    *position = dc->state.currentPosition;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc)
        return FALSE;
    POINT end = ToDevice(dc->state, POINT{x, y});
    // AxisLine returns false before it paints anything, so going on below does not draw a pixel
    // twice.
    if (!dc->pathOpen && AxisLine(*dc, ToDevice(dc->state, dc->state.currentPosition), end)) {
        dc->state.currentPosition = POINT{x, y};
        return TRUE;
    }
    std::vector<PathPoint> path;
    if (!dc->pathOpen)
        path.push_back(CurrentPoint(*dc, PT_MOVETO));
    path.push_back(PathPoint{double(end.x), double(end.y), PT_LINETO});
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    // Stores the logical point as given, not the device point converted back, so rounding does not
    // add up along a chain of lines.
    dc->state.currentPosition = POINT{x, y};
    return TRUE;
}

// Neither reads nor moves the current position, unlike PolylineTo.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!dc || !points || count < 2)
        return FALSE;
    DrawOrRecord(*dc, LogicalPoints(*dc, points, count, PT_MOVETO, PT_LINETO), false, ALTERNATE,
                 true);
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, int count) {
    if (!dc || !points || count < 1)
        return FALSE;
    std::vector<PathPoint> path = LogicalPoints(*dc, points, count, PT_LINETO, PT_LINETO);
    // In an open path the start is there already, and another PT_MOVETO would begin a new figure.
    if (!dc->pathOpen)
        path.insert(path.begin(), CurrentPoint(*dc, PT_MOVETO));
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    dc->state.currentPosition = points[count - 1];
    return TRUE;
}

BOOL LineSegmentsTo(HDC dc, const POINT* points, int count) {
    if (!dc || !points || count < 1)
        return FALSE;
    // A wide pen's segments are stroked one by one into one mask: where
    // painting a pixel twice gives what painting it once does, their union
    // painted once leaves the pixels of the segments painted in turn,
    // without a mask and a paint per segment.
    const bool together = !dc->pathOpen && FastPathsEnabled() && dc->state.bitmap &&
                          PenVisible(*dc) && PenDeviceWidth(*dc) > 1 &&
                          IgnoresDestination(dc->state.rop2);
    // One by one, a pixel shared by two segments is painted twice, as an operation such as
    // R2_XORPEN requires.
    if (!together) {
        for (int k = 0; k < count; ++k)
            LineTo(dc, points[k].x, points[k].y);
        return TRUE;
    }
    thread_local std::vector<Figure> figures;
    // The figures keep their memory from earlier calls, and with it old contents, so both fields
    // are set anew for each one.
    figures.resize(size_t(count));
    POINT previous = ToDevice(dc->state, dc->state.currentPosition);
    for (int k = 0; k < count; ++k) {
        const POINT end = ToDevice(dc->state, points[k]);
        Figure& figure = figures[size_t(k)];
        figure.closed = false;
        figure.points.assign({FigurePoint{double(previous.x), double(previous.y)},
                              FigurePoint{double(end.x), double(end.y)}});
        previous = end;
    }
    const RECT limit = DrawableBox(*dc);
    // An empty box skips the painting but not the move of the current position.
    if (limit.left < limit.right && limit.top < limit.bottom) {
        const PenObject& pen = *dc->state.pen;
        const UINT endCap = pen.Geometric() ? pen.style & PS_ENDCAP_MASK : PS_ENDCAP_ROUND;
        const UINT join = pen.Geometric() ? pen.style & PS_JOIN_MASK : PS_JOIN_ROUND;
        thread_local std::vector<Span> spans;
        spans.clear();
        StrokeEachCoverage(figures, PenDeviceWidth(*dc), endCap, join, kCodePen, limit, spans);
        const Paint penPaint = SolidPaint(*dc, pen.colour);
        const Paint* paints[kCodeCount] = {nullptr, &penPaint, nullptr, nullptr};
        PaintShapeSpans(*dc, spans, paints, dc->state.rop2);
    }
    dc->state.currentPosition = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylineCount) {
    if (!dc || !points || !counts)
        return FALSE;
    if (!dc->pathOpen && AxisColumns(*dc, points, counts, polylineCount))
        return TRUE;
    std::vector<PathPoint> path;
    for (DWORD polyline = 0; polyline < polylineCount; ++polyline) {
        // Fails the whole call before anything is drawn, as drawing waits until all parts are
        // gathered.
        if (counts[polyline] < 2)
            return FALSE;
        std::vector<PathPoint> part =
            LogicalPoints(*dc, points, int(counts[polyline]), PT_MOVETO, PT_LINETO);
        path.insert(path.end(), part.begin(), part.end());
        points += counts[polyline];
    }
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    return TRUE;
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
    // One start point and three more for each curve: 4, 7, 10 and so on. Seven points are two
    // curves that share the fourth.
    if (!dc || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    DrawOrRecord(*dc, LogicalPoints(*dc, points, int(count), PT_MOVETO, PT_BEZIERTO), false,
                 ALTERNATE, true);
    return TRUE;
}

BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
    // The current position is the start point, so the count is a plain multiple of 3.
    if (!dc || !points || count < 3 || count % 3 != 0)
        return FALSE;
    std::vector<PathPoint> path = LogicalPoints(*dc, points, int(count), PT_BEZIERTO, PT_BEZIERTO);
    if (!dc->pathOpen)
        path.insert(path.begin(), CurrentPoint(*dc, PT_MOVETO));
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    dc->state.currentPosition = points[count - 1];
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    if (!dc)
        return FALSE;
    // The arc goes on as short straight lines, so a recorded path holds PT_LINETO points for it
    // and no curves.
    std::vector<FigurePoint> arc;
    ArcPath(*dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, arc);
    std::vector<PathPoint> path;
    for (size_t k = 0; k < arc.size(); ++k)
        path.push_back(PathPoint{arc[k].x, arc[k].y, k == 0 ? PT_MOVETO : PT_LINETO});
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    return TRUE;
}

BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) {
    if (!dc)
        return FALSE;
    std::vector<FigurePoint> arc;
    ArcPath(*dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, arc);
    std::vector<PathPoint> path;
    if (!dc->pathOpen)
        path.push_back(CurrentPoint(*dc, PT_MOVETO));
    // The arc's first point is a PT_LINETO too, which draws the line from the current position to
    // where the arc begins.
    for (const FigurePoint& point : arc)
        path.push_back(PathPoint{point.x, point.y, PT_LINETO});
    DrawOrRecord(*dc, path, false, ALTERNATE, true);
    // The position moves to the arc's end on the outline, not to (xEnd, yEnd), and back into
    // logical units, in which the state keeps it.
    POINT last = ToLogical(dc->state, Rounded(arc.back()));
    dc->state.currentPosition = last;
    return TRUE;
}
