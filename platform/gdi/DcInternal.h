// What the parts of the device context share: coordinate mapping, colour
// resolution, the drawable region, and painting spans under the clip.
#pragma once

#include "platform/gdi/Coverage.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"

// The fast paths (whole-row copies and fills, shapes painted without merging
// their spans) give the same bytes as the general road. Tests switch them
// off to compare the two roads.
bool FastPathsEnabled();
void SetFastPathsEnabled(bool enabled);

// Mapping (Mapping.cpp). Device coordinates round half up, as GDI's do.
FigurePoint ToDeviceExact(const DcState& state, double x, double y);
POINT ToDevice(const DcState& state, POINT point);
POINT ToLogical(const DcState& state, POINT point);
// Both corners mapped, then ordered.
RECT ToDeviceRect(const DcState& state, const RECT& rect);
double ScaleX(const DcState& state);
double ScaleY(const DcState& state);
// A logical width (pens) as device pixels, at least 1.
int WidthToDevice(const DcState& state, int width);

// PALETTEINDEX and PALETTERGB through the selected palette; plain RGB as is.
COLORREF ResolveColour(const DeviceContext& dc, COLORREF colour);

// The selected bitmap's pixels inside the clip region.
Region DrawableRegion(const DeviceContext& dc);
RECT DrawableBox(const DeviceContext& dc);

// Paints (Brushes.cpp and Pens.cpp).
Paint SolidPaint(const DeviceContext& dc, COLORREF colour);
// False for a null brush.
bool BrushPaint(const DeviceContext& dc, const BrushObject* brush, Paint& paint);

// Paints normalised spans through the clip with the paint of each code
// (null: that code is not painted) under the DC's ROP2.
void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans,
                const Paint* const (&paints)[kCodeCount]);
void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans,
                const Paint* const (&paints)[kCodeCount], int rop2);
// Paints spans in any order, overlapping or not, as NormalizeSpans followed
// by PaintSpans would (the spans may be reordered).
void PaintShapeSpans(DeviceContext& dc, std::vector<Span>& spans,
                     const Paint* const (&paints)[kCodeCount], int rop2);

// The selected pen's outline of figures whose points name pixel centres
// (Lines.cpp). Cosmetic one-pixel pens leave each figure's last point out
// unless it is closed.
void PenCoverage(const DeviceContext& dc, const std::vector<Figure>& figures,
                 std::vector<Span>& spans);
bool PenVisible(const DeviceContext& dc);
// Device width of the selected pen (1 for cosmetic pens).
int PenDeviceWidth(const DeviceContext& dc);

// Draws outline figures (pixel-centre coordinates): the brush fills them
// when `fill`, the pen strokes them when `stroke`; the fill stops at the pen.
void DrawFigures(DeviceContext& dc, const std::vector<Figure>& figures, bool fill, int fillMode,
                 bool stroke);

// Appends points to the open path (Paths.cpp). A figure that does not start
// with PT_MOVETO starts at the current position. False when no path is open.
bool RecordPath(DeviceContext& dc, const std::vector<PathPoint>& points);
// Path points as figures for drawing: Béziers flattened, PT_CLOSEFIGURE
// closing its figure.
std::vector<Figure> PathToFigures(const std::vector<PathPoint>& points);

// Points of the arc of the ellipse inscribed in `box` (device pixels, right
// and bottom outside) from the ray through `start` to the ray through `end`
// (Lines.cpp); the same start and end make the whole ellipse.
void ArcPoints(const DeviceContext& dc, const RECT& box, FigurePoint start, FigurePoint end,
               std::vector<FigurePoint>& points);
// Draws path points (device coordinates) or records them when a path is open.
void DrawOrRecord(DeviceContext& dc, const std::vector<PathPoint>& points, bool fill, int fillMode,
                  bool stroke);

// Cubic Bézier from p0 through controls p1, p2 to p3, flattened into
// `points` (p0 left out).
void FlattenBezier(FigurePoint p0, FigurePoint p1, FigurePoint p2, FigurePoint p3,
                   std::vector<FigurePoint>& points);
