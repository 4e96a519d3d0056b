/*
 * Records drawing as device-space points and later turns them into figures to fill, stroke, clip
 * with or read back. BeginPath empties the path and opens it, RecordPath appends while it is open,
 * and EndPath makes it available to the calls that use it. Those calls need an ended path; most go
 * through TakeFigures, which also empties it, while FlattenPath and GetPath leave it in place.
 * PathToFigures is the common step that splits the points into figures and replaces curves by
 * lines.
 */
#include "platform/gdi/Paths.h"

#include "platform/gdi/Clipping.h"
#include "platform/gdi/DcInternal.h"
#include "platform/gdi/Regions.h"

#include <algorithm>
#include <cmath>

namespace {

// Strips the PT_CLOSEFIGURE bit, so that a closing line or curve point still compares equal to its
// plain type.
constexpr BYTE kTypeMask = 0x06;

bool ClosedPath(const DeviceContext& dc) {
    return !dc.pathOpen && dc.pathClosed;
}

void Discard(DeviceContext& dc) {
    dc.path.clear();
    dc.pathOpen = false;
    dc.pathClosed = false;
}

// The figures are built before the path is discarded. Afterwards neither flag is set, so a second
// fill or stroke fails until another BeginPath and EndPath. Filling passes closeAll because an
// area needs closed outlines.
std::vector<Figure> TakeFigures(DeviceContext& dc, bool closeAll) {
    std::vector<Figure> figures = PathToFigures(dc.path);
    if (closeAll) {
        for (Figure& figure : figures)
            figure.closed = true;
    }
    Discard(dc);
    return figures;
}

Region FillRegion(const DeviceContext& dc, const std::vector<Figure>& figures) {
    std::vector<Span> spans;
    // The limit reaches four times kMaxBitmapSide each way from the origin, so parts of the path
    // outside the bitmap still count towards the region.
    RECT limit{-kMaxBitmapSide * 4, -kMaxBitmapSide * 4, kMaxBitmapSide * 4, kMaxBitmapSide * 4};
    FillCoverage(figures, dc.state.polyFillMode, kCodeBrush, limit, spans);
    return RegionFromSpans(std::move(spans));
}

} // namespace

// Appends points after p0 only; the caller already has p0 in its list. At the last step t is 1 and
// the weights are 0, 0, 0 and 1, so the curve ends exactly on p3.
void FlattenBezier(FigurePoint p0, FigurePoint p1, FigurePoint p2, FigurePoint p3,
                   std::vector<FigurePoint>& points) {
    double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                    std::hypot(p3.x - p2.x, p3.y - p2.y);
    // The step count grows with the square root of the control polygon's length: 100 pixels give
    // 20 steps, and the cap of 1024 is reached at 262144.
    int steps = std::clamp(int(std::sqrt(length) * 2), 2, 1024);
    for (int step = 1; step <= steps; ++step) {
        double t = double(step) / steps;
        double u = 1 - t;
        double a = u * u * u;
        double b = 3 * u * u * t;
        double c = 3 * u * t * t;
        double d = t * t * t;
        points.push_back(FigurePoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                     a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

std::vector<Figure> PathToFigures(const std::vector<PathPoint>& points) {
    std::vector<Figure> figures;
    for (size_t k = 0; k < points.size(); ++k) {
        const PathPoint& point = points[k];
        BYTE type = point.type & kTypeMask;
        if (type == PT_MOVETO || figures.empty() || figures.back().closed) {
            Figure figure;
            figure.closed = false;
            figures.push_back(figure);
            // A line or curve after a closed figure, with no move between, starts the new figure
            // from the point just before it.
            if (type != PT_MOVETO && k > 0)
                figures.back().points.push_back(FigurePoint{points[k - 1].x, points[k - 1].y});
        }
        Figure& figure = figures.back();
        // A curve uses three points in a row. An incomplete group at the end falls through and is
        // joined by straight lines.
        if (type == PT_BEZIERTO && k + 2 < points.size() && !figure.points.empty()) {
            // The start is passed by value, which matters because the same vector grows during the
            // call and may move its storage.
            FlattenBezier(figure.points.back(), FigurePoint{point.x, point.y},
                          FigurePoint{points[k + 1].x, points[k + 1].y},
                          FigurePoint{points[k + 2].x, points[k + 2].y}, figure.points);
            k += 2;
        } else {
            figure.points.push_back(FigurePoint{point.x, point.y});
        }
        // After a curve, k is at its third point, the one whose flag closes the figure.
        if (points[k].type & PT_CLOSEFIGURE)
            figure.closed = true;
    }
    return figures;
}

// Returns false and records nothing unless a path is open. Points are expected in device
// coordinates.
bool RecordPath(DeviceContext& dc, const std::vector<PathPoint>& points) {
    if (!dc.pathOpen)
        return false;
    for (const PathPoint& point : points) {
        BYTE type = point.type & kTypeMask;
        if (type == PT_MOVETO) {
            // A move after a move only changes where the next figure starts.
            if (!dc.path.empty() && (dc.path.back().type & kTypeMask) == PT_MOVETO)
                dc.path.back() = point;
            else
                dc.path.push_back(point);
            continue;
        }
        // A first line, or one after a closed figure, needs a starting point, so a move to the
        // current position, converted to device space, is inserted.
        if (dc.path.empty() || (dc.path.back().type & PT_CLOSEFIGURE)) {
            FigurePoint start =
                ToDeviceExact(dc.state, dc.state.currentPosition.x, dc.state.currentPosition.y);
            dc.path.push_back(PathPoint{start.x, start.y, PT_MOVETO});
        }
        dc.path.push_back(point);
    }
    return true;
}

BOOL BeginPath(HDC dc) {
    if (!dc)
        return FALSE;
    Discard(*dc);
    dc->pathOpen = true;
    return TRUE;
}

BOOL EndPath(HDC dc) {
    if (!dc || !dc->pathOpen)
        return FALSE;
    dc->pathOpen = false;
    dc->pathClosed = true;
    return TRUE;
}

BOOL AbortPath(HDC dc) {
    if (!dc)
        return FALSE;
    Discard(*dc);
    return TRUE;
}

BOOL CloseFigure(HDC dc) {
    if (!dc || !dc->pathOpen || dc->path.empty())
        return FALSE;
    // The flag goes on the last recorded point. A lone move has no segment to close and stays as
    // it is, yet the call succeeds.
    if ((dc->path.back().type & kTypeMask) != PT_MOVETO)
        dc->path.back().type |= PT_CLOSEFIGURE;
    return TRUE;
}

BOOL FillPath(HDC dc) {
    if (!dc || !ClosedPath(*dc))
        return FALSE;
    std::vector<Figure> figures = TakeFigures(*dc, true);
    DrawFigures(*dc, figures, true, dc->state.polyFillMode, false);
    return TRUE;
}

BOOL StrokePath(HDC dc) {
    if (!dc || !ClosedPath(*dc))
        return FALSE;
    // Open figures stay open here, so the stroke gains no extra line from end to start.
    std::vector<Figure> figures = TakeFigures(*dc, false);
    DrawFigures(*dc, figures, false, dc->state.polyFillMode, true);
    return TRUE;
}

BOOL StrokeAndFillPath(HDC dc) {
    if (!dc || !ClosedPath(*dc))
        return FALSE;
    std::vector<Figure> figures = TakeFigures(*dc, true);
    DrawFigures(*dc, figures, true, dc->state.polyFillMode, true);
    return TRUE;
}

BOOL SelectClipPath(HDC dc, int mode) {
    // The mode is checked before the path is taken, so a bad mode leaves the path available.
    if (!dc || !ClosedPath(*dc) || mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    std::vector<Figure> figures = TakeFigures(*dc, true);
    RegionObject region;
    region.region = FillRegion(*dc, figures);
    return ExtSelectClipRgn(dc, &region, mode) != ERROR;
}

HRGN PathToRegion(HDC dc) {
    if (!dc || !ClosedPath(*dc))
        return nullptr;
    std::vector<Figure> figures = TakeFigures(*dc, true);
    auto* region = new RegionObject;
    region->region = FillRegion(*dc, figures);
    return region;
}

BOOL FlattenPath(HDC dc) {
    if (!dc || !ClosedPath(*dc))
        return FALSE;
    std::vector<Figure> figures = PathToFigures(dc->path);
    dc->path.clear();
    for (const Figure& figure : figures) {
        for (size_t k = 0; k < figure.points.size(); ++k) {
            BYTE type = k == 0 ? PT_MOVETO : PT_LINETO;
            dc->path.push_back(PathPoint{figure.points[k].x, figure.points[k].y, type});
        }
        // A single-point figure is written as a bare move, without the close flag.
        if (figure.closed && figure.points.size() > 1)
            dc->path.back().type |= PT_CLOSEFIGURE;
    }
    return TRUE;
}

int GetPath(HDC dc, POINT* points, BYTE* types, int count) {
    if (!dc || !ClosedPath(*dc))
        return -1;
    int size = int(dc->path.size());
    if (count == 0)
        return size;
    // A short buffer fails before anything is written, so there are no partial results.
    if (count < size || !points || !types)
        return -1;
    for (int k = 0; k < size; ++k) {
        const PathPoint& point = dc->path[size_t(k)];
        // Adding 0.5 and flooring rounds halves upwards, also below zero: 2.5 becomes 3 and -2.5
        // becomes -2.
        POINT device{LONG(std::floor(point.x + 0.5)), LONG(std::floor(point.y + 0.5))};
        points[k] = ToLogical(dc->state, device);
        types[k] = point.type;
    }
    return size;
}
