/*
 * Keeps a DC's clip region and works out which part of its bitmap can be drawn on. The clip is an
 * optional, shared, constant region in device coordinates; null means that only the bitmap's
 * bounds limit drawing. Changes build a new region and replace the pointer, so other holders of
 * the old one are unaffected. Caller rectangles and points are mapped to device space first, while
 * region handles are used unmapped.
 */
#include "platform/gdi/Clipping.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <memory>

namespace {

Region Bounds(const DeviceContext& dc) {
    const BitmapObject* bitmap = dc.state.bitmap;
    if (!bitmap)
        return Region();
    return Region::FromRect(RECT{0, 0, bitmap->width, bitmap->height});
}

// Starting point for combining: without a clip it is the whole bitmap, so excluding a corner
// leaves the rest drawable.
Region CurrentClip(const DeviceContext& dc) {
    if (dc.state.clip)
        return *dc.state.clip;
    return Bounds(dc);
}

int SetClip(DeviceContext& dc, Region&& region) {
    dc.state.clip = std::make_shared<const Region>(std::move(region));
    // Describes the clip after cutting it to the bitmap, so a clip lying wholly outside counts as
    // empty although it is stored.
    return DrawableRegion(dc).Complexity();
}

} // namespace

Region DrawableRegion(const DeviceContext& dc) {
    if (!dc.state.clip)
        return Bounds(dc);
    return Region::Combine(*dc.state.clip, Bounds(dc), RGN_AND);
}

RECT DrawableBox(const DeviceContext& dc) {
    // Answers the unclipped case without building a region.
    if (!dc.state.clip) {
        const BitmapObject* bitmap = dc.state.bitmap;
        return bitmap ? RECT{0, 0, bitmap->width, bitmap->height} : RECT{0, 0, 0, 0};
    }
    return DrawableRegion(dc).Box();
}

int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    RegionObject* object = AsRegion(region);
    // A null handle is valid only with RGN_COPY, where it removes the clip; any other handle that
    // is not a region is an error.
    if (!object) {
        if (region || mode != RGN_COPY)
            return ERROR;
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    if (mode == RGN_COPY)
        return SetClip(*dc, Region(object->region));
    return SetClip(*dc, Region::Combine(CurrentClip(*dc), object->region, mode));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return ERROR;
    Region rect = Region::FromRect(ToDeviceRect(dc->state, RECT{left, top, right, bottom}));
    return SetClip(*dc, Region::Combine(CurrentClip(*dc), rect, RGN_AND));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return ERROR;
    Region rect = Region::FromRect(ToDeviceRect(dc->state, RECT{left, top, right, bottom}));
    return SetClip(*dc, Region::Combine(CurrentClip(*dc), rect, RGN_DIFF));
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    if (!dc)
        return ERROR;
    if (!dc->state.clip)
        return SIMPLEREGION;
    // Subtracting the mapped origin cancels translation and leaves the scale: if 0 maps to 100 and
    // 5 to 110, the region moves by 10.
    POINT origin = ToDevice(dc->state, POINT{0, 0});
    POINT moved = ToDevice(dc->state, POINT{dx, dy});
    Region region = *dc->state.clip;
    region.Offset(moved.x - origin.x, moved.y - origin.y);
    return SetClip(*dc, std::move(region));
}

int GetClipBox(HDC dc, RECT* rect) {
    if (!dc || !rect)
        return ERROR;
    Region drawable = DrawableRegion(*dc);
    RECT box = drawable.Box();
    // The mapping may flip an axis, so the corners are sorted: y values 0 and -50 become top -50
    // and bottom 0.
    POINT a = ToLogical(dc->state, POINT{box.left, box.top});
    POINT b = ToLogical(dc->state, POINT{box.right, box.bottom});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return drawable.Complexity();
}

// Returns 1 with a copy of the clip, not cut to the bitmap; 0 without a clip, leaving region
// unchanged; or -1 for a bad argument.
int GetClipRgn(HDC dc, HRGN region) {
    RegionObject* object = AsRegion(region);
    if (!dc || !object)
        return -1;
    if (!dc->state.clip)
        return 0;
    object->region = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
    if (!dc)
        return FALSE;
    POINT point = ToDevice(dc->state, POINT{x, y});
    return DrawableRegion(*dc).Contains(point.x, point.y);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
    if (!dc || !rect)
        return FALSE;
    return DrawableRegion(*dc).Intersects(ToDeviceRect(dc->state, *rect));
}
