/*
 * Converts points, rectangles and widths between logical and device coordinates, and edits the
 * mapping mode, origins and extents in the DcState that those conversions read. They divide by an
 * extent or by a scale made from one, so the extent setters refuse zero. In MM_ISOTROPIC each
 * change of mode or extent passes through KeepIsotropic, which can only shrink the viewport, so
 * the window extent belongs before the viewport extent: the other order can cut the new viewport
 * down against the old window.
 */
#include "platform/gdi/Mapping.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Halves round up: 2.5 gives 3 and -2.5 gives -2. The range is tested before the cast because
// converting an out-of-range double to LONG is undefined.
LONG RoundToLong(double value) {
    double rounded = std::floor(value + 0.5);
    if (rounded > 2147483647.0)
        return 2147483647;
    if (rounded < -2147483648.0)
        return -2147483647 - 1;
    return LONG(rounded);
}

// Shrinks the viewport extent on the axis whose unit would be longer.
void KeepIsotropic(DcState& state) {
    if (state.mapMode != MM_ISOTROPIC)
        return;
    double windowX = std::fabs(double(state.windowExtent.cx));
    double windowY = std::fabs(double(state.windowExtent.cy));
    double viewportX = std::fabs(double(state.viewportExtent.cx));
    double viewportY = std::fabs(double(state.viewportExtent.cy));
    if (windowX == 0 || windowY == 0 || viewportX == 0 || viewportY == 0)
        return;
    double unitX = viewportX / windowX;
    double unitY = viewportY / windowY;
    // A 100 by 100 window with a 200 by 100 viewport has units of 2 and 1, so cx becomes 100 * 1 =
    // 100. The old sign is put back, so a flipped axis stays flipped.
    if (unitX < unitY) {
        LONG size = RoundToLong(windowY * unitX);
        state.viewportExtent.cy = state.viewportExtent.cy < 0 ? -size : size;
    } else if (unitY < unitX) {
        LONG size = RoundToLong(windowX * unitY);
        state.viewportExtent.cx = state.viewportExtent.cx < 0 ? -size : size;
    }
}

bool ScalingMode(int mode) {
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

} // namespace

double ScaleX(const DcState& state) {
    return double(state.viewportExtent.cx) / double(state.windowExtent.cx);
}

double ScaleY(const DcState& state) {
    return double(state.viewportExtent.cy) / double(state.windowExtent.cy);
}

// With window origin 10, window extent 100, viewport extent 200 and viewport origin 5, x = 20
// becomes (20 - 10) * 2 + 5 = 25. The fraction is kept; ToDevice rounds it.
FigurePoint ToDeviceExact(const DcState& state, double x, double y) {
    return FigurePoint{(x - state.windowOrigin.x) * ScaleX(state) + state.viewportOrigin.x,
                       (y - state.windowOrigin.y) * ScaleY(state) + state.viewportOrigin.y};
}

POINT ToDevice(const DcState& state, POINT point) {
    if (state.mapMode == MM_TEXT)
        return POINT{point.x - state.windowOrigin.x + state.viewportOrigin.x,
                     point.y - state.windowOrigin.y + state.viewportOrigin.y};
    FigurePoint exact = ToDeviceExact(state, point.x, point.y);
    return POINT{RoundToLong(exact.x), RoundToLong(exact.y)};
}

// Inverts ToDevice only up to rounding: at a scale of 0.5, logical 1 becomes device 0.5, rounds to
// 1 and comes back as 2.
POINT ToLogical(const DcState& state, POINT point) {
    if (state.mapMode == MM_TEXT)
        return POINT{point.x - state.viewportOrigin.x + state.windowOrigin.x,
                     point.y - state.viewportOrigin.y + state.windowOrigin.y};
    double x = (point.x - state.viewportOrigin.x) / ScaleX(state) + state.windowOrigin.x;
    double y = (point.y - state.viewportOrigin.y) / ScaleY(state) + state.windowOrigin.y;
    return POINT{RoundToLong(x), RoundToLong(y)};
}

// A negative extent swaps the mapped corners, so they are sorted to keep left <= right and top <=
// bottom.
RECT ToDeviceRect(const DcState& state, const RECT& rect) {
    POINT a = ToDevice(state, POINT{rect.left, rect.top});
    POINT b = ToDevice(state, POINT{rect.right, rect.bottom});
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Only the x scale counts, without its sign. The result is at least one pixel: width 3 at a scale
// of 0.1 rounds to 0 and becomes 1.
int WidthToDevice(const DcState& state, int width) {
    if (width <= 0)
        return 1;
    LONG device = RoundToLong(std::fabs(width * ScaleX(state)));
    return device < 1 ? 1 : device;
}

// Returns the previous mode, or 0 with nothing changed for a null dc or an unsupported mode.
int SetMapMode(HDC dc, int mode) {
    if (!dc || (mode != MM_TEXT && !ScalingMode(mode)))
        return 0;
    DcState& state = dc->state;
    int old = state.mapMode;
    state.mapMode = mode;
    if (mode == MM_TEXT) {
        state.windowExtent = SIZE{1, 1};
        state.viewportExtent = SIZE{1, 1};
    }
    KeepIsotropic(state);
    return old;
}

int GetMapMode(HDC dc) {
    return dc ? dc->state.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.windowOrigin;
    dc->state.windowOrigin = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.windowOrigin;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewportOrigin;
    dc->state.viewportOrigin = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.viewportOrigin;
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    if (!dc)
        return FALSE;
    POINT origin = dc->state.windowOrigin;
    return SetWindowOrgEx(dc, origin.x + dx, origin.y + dy, previous);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    if (!dc)
        return FALSE;
    POINT origin = dc->state.viewportOrigin;
    return SetViewportOrgEx(dc, origin.x + dx, origin.y + dy, previous);
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.windowExtent;
    // The mode is tested before the values, so MM_TEXT accepts even a zero extent and ignores it.
    // By now the old extent has been reported, also for a call that fails below.
    if (!ScalingMode(dc->state.mapMode))
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    dc->state.windowExtent = SIZE{x, y};
    KeepIsotropic(dc->state);
    return TRUE;
}

BOOL GetWindowExtEx(HDC dc, SIZE* extent) {
    if (!dc || !extent)
        return FALSE;
    *extent = dc->state.windowExtent;
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewportExtent;
    if (!ScalingMode(dc->state.mapMode))
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    dc->state.viewportExtent = SIZE{x, y};
    KeepIsotropic(dc->state);
    return TRUE;
}

BOOL GetViewportExtEx(HDC dc, SIZE* extent) {
    if (!dc || !extent)
        return FALSE;
    *extent = dc->state.viewportExtent;
    return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    // Points are converted in place. A null array is accepted when there is nothing to convert.
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int k = 0; k < count; ++k)
        points[k] = ToDevice(dc->state, points[k]);
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int k = 0; k < count; ++k)
        points[k] = ToLogical(dc->state, points[k]);
    return TRUE;
}
