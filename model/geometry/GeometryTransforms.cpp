/*
 * Answers questions about the geometry's box: its bounds in several coordinate systems, its
 * outline and draw points, its handles and the lengths along its path. Everything starts from
 * m_box in model coordinates; the methods for the page or the screen transform it on each call, so
 * no transformed copy can go stale. m_width and m_height are kept beside the box, and methods that
 * change its extent must update them. Sums are formed in 64 bits and clamped, so extreme
 * coordinates saturate instead of wrapping.
 */
#include "model/geometry/QELGeometry.h"

#include "model/core/Coordinates.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kCornerCount = 4;
constexpr int kClosedDrawPointCount = 5;
// Flags of the outline points: the first starts the figure, the others
// continue it with lines.
constexpr int kFigureStart = 0;
constexpr int kLineTo = 1;

// 64-bit sums of coordinates brought back into 32 bits without wrapping.
LONG Saturate(long long value) {
    return LONG(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Keeps the sign: a box whose right lies left of its left gets a negative width.
// AbsoluteDifference is the counterpart that drops it.
LONG Difference(LONG high, LONG low) {
    return Saturate((long long)high - low);
}

LONG AbsoluteDifference(LONG first, LONG second) {
    const long long difference = (long long)first - second;
    return Saturate(difference < 0 ? -difference : difference);
}

// The 64-bit amount makes each sum 64 bits wide before Saturate narrows it.
RECT Grow(const RECT& rect, long long amount) {
    return RECT{Saturate(rect.left - amount), Saturate(rect.top - amount),
                Saturate(rect.right + amount), Saturate(rect.bottom + amount)};
}

RECT Normalised(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// The smallest rectangle holding the four points.
RECT BoundingRect(const POINT corners[kCornerCount]) {
    // Starting from the first corner rather than from zero keeps the origin out of the result when
    // the box lies away from it.
    RECT rect{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < kCornerCount; ++i) {
        rect.left = std::min(rect.left, corners[i].x);
        rect.top = std::min(rect.top, corners[i].y);
        rect.right = std::max(rect.right, corners[i].x);
        rect.bottom = std::max(rect.bottom, corners[i].y);
    }
    return rect;
}

// The growth of the placed-stroke bounds by the stroke's placement.
long long PlacedStrokeGrowth(int placement, int32_t strokeWidth) {
    // Placement 1 adds the full stroke width, placement 2 half of it with 0.5 added before
    // truncation (3.0 for width 5, 2.5 for width 4), and any other placement nothing.
    if (placement == 1)
        return strokeWidth;
    if (placement == 2)
        return TruncateCoordinate(strokeWidth * 0.5 + 0.5);
    return 0;
}

// Box corners in the order left-top, right-top, right-bottom, left-bottom.
POINT BoxCorner(const RECT& box, int corner) {
    // MoveHandle numbers the corners the same way, so the order must stay in step with it. The
    // default branch serves corner 3; callers keep the number within 0 to 3.
    switch (corner) {
    case 0:
        return POINT{box.left, box.top};
    case 1:
        return POINT{box.right, box.top};
    case 2:
        return POINT{box.right, box.bottom};
    default:
        return POINT{box.left, box.bottom};
    }
}

} // namespace

// ---- Box ------------------------------------------------------------------

int CQELGeometry::SetBoundRect(const RECT& rect) {
    // The corners are stored as given, without sorting. Left 100 and right 40 give a width of -60;
    // RecalcBounds would make it 60.
    m_box = rect;
    m_width = Difference(rect.right, rect.left);
    m_height = Difference(rect.bottom, rect.top);
    return m_height;
}

// Scales about the model origin, so a box that is not centred there also moves. A negative factor
// swaps the sides but leaves the size positive: left 10 and right 30 scaled by -2 become -20 and
// -60, with width 40.
void CQELGeometry::ScaleBox(double scaleX, double scaleY) {
    m_box.left = TruncateCoordinate(m_box.left * scaleX);
    m_box.right = TruncateCoordinate(m_box.right * scaleX);
    m_box.top = TruncateCoordinate(m_box.top * scaleY);
    m_box.bottom = TruncateCoordinate(m_box.bottom * scaleY);
    m_width = AbsoluteDifference(m_box.right, m_box.left);
    m_height = AbsoluteDifference(m_box.bottom, m_box.top);
}

RECT CQELGeometry::GetNormalBoundRect() const {
    return Normalised(m_box);
}

RECT CQELGeometry::GetStrokeBoundRect() const {
    // Grows by the whole stroke width on each side, not half, and applies no transform.
    return Grow(Normalised(m_box), m_strokeWidth);
}

RECT CQELGeometry::GetPageBoundRect() const {
    return TransformRect(m_box);
}

// The four corners are transformed one by one and then enclosed, because a rotated box no longer
// has sides parallel to the axes.
RECT CQELGeometry::GetDeviceBoundRect() const {
    POINT corners[kCornerCount];
    TransformRectToScreenPoly(m_box, corners);
    return BoundingRect(corners);
}

RECT CQELGeometry::GetDeviceStrokeBoundRect() const {
    // Integer division: a stroke of width 5 adds 2 on each side.
    return Grow(GetDeviceBoundRect(), m_strokeWidth / 2);
}

RECT CQELGeometry::GetDevicePlacedStrokeBoundRect() const {
    POINT corners[kCornerCount];
    TransformRectToScreenPoly(m_box, corners);
    return Grow(BoundingRect(corners), PlacedStrokeGrowth(GetStrokePlacement(), m_strokeWidth));
}

RECT CQELGeometry::GetPlacedStrokeBoundRect() const {
    POINT corners[kCornerCount];
    TransformRectToPoly(m_box, corners);
    return Grow(BoundingRect(corners), PlacedStrokeGrowth(GetStrokePlacement(), m_strokeWidth));
}

// Adds half the stroke whatever its placement, unlike GetPlacedStrokeBoundRect, which starts from
// the same polygon.
RECT CQELGeometry::GetTransformedBoundRect() const {
    POINT corners[kCornerCount];
    TransformRectToPoly(m_box, corners);
    return Grow(BoundingRect(corners), TruncateCoordinate(m_strokeWidth * 0.5 + 0.5));
}

BOOL CQELGeometry::IsInsideDeviceRect(const RECT& rect) const {
    const RECT bounds = GetDeviceBoundRect();
    // Shared edges count as inside here, whereas HitTestInside excludes points on the edge.
    return bounds.left >= rect.left && bounds.top >= rect.top && bounds.right <= rect.right &&
           bounds.bottom <= rect.bottom;
}

// Tests the enclosing screen rectangle, not the outline itself, so a point beside a rotated box
// can still hit. The 8 cannot be confused with the corner numbers 0 to 3 from HitTestHandle.
int CQELGeometry::HitTestInside(POINT point) const {
    const RECT bounds = GetDeviceBoundRect();
    const bool inside = point.x > bounds.left && point.x < bounds.right && point.y > bounds.top &&
                        point.y < bounds.bottom;
    return inside ? 8 : -1;
}

// ---- Outline and handles ------------------------------------------------------

int CQELGeometry::GetOutlinePoints(POINT* points, int* flags) const {
    // Either array may be null, and the count is returned regardless; an array that is passed
    // needs room for four entries.
    for (int i = 0; i < kCornerCount; ++i) {
        if (points)
            points[i] = BoxCorner(m_box, i);
        if (flags)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    }
    return kCornerCount;
}

int CQELGeometry::GetDevicePoints(POINT* points) const {
    if (points)
        TransformRectToScreenPoly(m_box, points);
    return kCornerCount;
}

int CQELGeometry::GetDrawPoints(POINT* points, int* flags) const {
    POINT corners[kCornerCount];
    TransformRectToScreenPoly(m_box, corners);
    // A closed box repeats its first corner as a fifth point (4 % 4 is 0) to draw the last side;
    // an open one stops at four and leaves that side out. Arrays need room for five.
    const int count = m_open ? kCornerCount : kClosedDrawPointCount;
    for (int i = 0; i < count; ++i) {
        if (points)
            points[i] = corners[i % kCornerCount];
        if (flags)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    }
    return count;
}

int CQELGeometry::GetHandlePoints(RECT* rect, int* codes) const {
    if (!rect || !codes)
        return 0;
    *rect = TransformRectToScreen(m_box);
    codes[0] = kHandleCodeTopLeft;
    codes[1] = kHandleCodeBottomRight;
    return 2;
}

// The returned number is the corner MoveHandle expects, and the first match wins when corners
// overlap. The zone includes its low edge but not its high one: tolerance 3 around x 100 accepts
// 97 to 102, and tolerance 0 accepts nothing.
int CQELGeometry::HitTestHandle(POINT& point, int tolerance, int* kind, int) {
    POINT corners[kCornerCount];
    TransformRectToScreenPoly(m_box, corners);
    for (int i = 0; i < kCornerCount; ++i) {
        const long long x = corners[i].x;
        const long long y = corners[i].y;
        if (x - tolerance <= point.x && point.x < x + tolerance && y - tolerance <= point.y &&
            point.y < y + tolerance) {
            if (kind)
                *kind = 0;
            return i;
        }
    }
    if (kind)
        *kind = -1;
    return -1;
}

int CQELGeometry::MoveHandle(int handle, POINT point, int) {
    // The point arrives in screen coordinates while the box is in model coordinates. Just the two
    // sides meeting at the corner move, so dragging past the opposite corner makes a size negative
    // until RecalcBounds is called.
    const POINT model = ScreenToModelPoint(point);
    switch (handle) {
    case 0:
        m_box.left = model.x;
        m_box.top = model.y;
        break;
    case 1:
        m_box.right = model.x;
        m_box.top = model.y;
        break;
    case 2:
        m_box.right = model.x;
        m_box.bottom = model.y;
        break;
    case 3:
        m_box.left = model.x;
        m_box.bottom = model.y;
        break;
    default:
        return handle;
    }
    m_width = Difference(m_box.right, m_box.left);
    m_height = Difference(m_box.bottom, m_box.top);
    return handle;
}

POINT CQELGeometry::GetCornerPoint(int corner) const {
    if (corner < 0 || corner >= kCornerCount)
        return POINT{0, 0};
    return TransformPointToScreen(BoxCorner(m_box, corner));
}

// Numbers two handles, not four corners: 1 is the right-bottom corner here but the right-top one
// in GetCornerPoint and MoveHandle. An unknown handle gives 0, 0, with kind still set to 0.
POINT CQELGeometry::GetHandlePoint(int handle, int* kind) const {
    if (kind)
        *kind = 0;
    if (handle == 0)
        return TransformPointToScreen(POINT{m_box.left, m_box.top});
    if (handle == 1)
        return TransformPointToScreen(POINT{m_box.right, m_box.bottom});
    return POINT{0, 0};
}

// ---- Size and centre ------------------------------------------------------------

void CQELGeometry::RecalcBounds() {
    m_width = AbsoluteDifference(m_box.right, m_box.left);
    m_height = AbsoluteDifference(m_box.bottom, m_box.top);
}

POINT CQELGeometry::Recenter() {
    // Uses the stored sizes, so they must be up to date. Left 100 with width 200 gives centre 200,
    // and the box then runs from -100 to 100. The old centre is returned because the box no longer
    // holds it.
    const POINT centre{TruncateCoordinate(m_box.left + m_width * 0.5),
                       TruncateCoordinate(m_box.top + m_height * 0.5)};
    m_box.left = Saturate((long long)m_box.left - centre.x);
    m_box.right = Saturate((long long)m_box.right - centre.x);
    m_box.top = Saturate((long long)m_box.top - centre.y);
    m_box.bottom = Saturate((long long)m_box.bottom - centre.y);
    return centre;
}

void CQELGeometry::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    m_box.left = TruncateCoordinate(width * -0.5);
    m_box.top = TruncateCoordinate(height * -0.5);
    // Derived from the left side rather than from half the width, so an odd size stays exact
    // however -2.5 is truncated: right is still left plus 5.
    m_box.right = Saturate((long long)m_box.left + width);
    m_box.bottom = Saturate((long long)m_box.top + height);
}

RECT CQELGeometry::LayoutText(CDC*, RECT& box, int) {
    box = m_box;
    return m_box;
}

RECT CQELGeometry::GetTextRect(const RECT&) const {
    return m_box;
}

// ---- Path measures ----------------------------------------------------------------

POINT CQELGeometry::GetStartPoint() const {
    return POINT{m_box.left, m_box.top};
}

// An open path ends at the left-bottom corner; a closed one comes back to its start.
POINT CQELGeometry::GetEndPoint() const {
    return m_open ? POINT{m_box.left, m_box.bottom} : POINT{m_box.left, m_box.top};
}

int CQELGeometry::GetPathLength() const {
    const long long width = (long long)m_box.right - m_box.left;
    const long long height = (long long)m_box.bottom - m_box.top;
    // An open box lacks its left side: 100 by 50 measures 250 open and 300 closed.
    return Saturate(m_open ? 2 * width + height : 2 * (width + height));
}

int CQELGeometry::GetLengthToVertex(int index) const {
    const long long width = (long long)m_box.right - m_box.left;
    const long long height = (long long)m_box.bottom - m_box.top;
    // Distances run from left-top along the top side. For 100 by 50 they are 0, 100, 150 and 250;
    // any other index gives the full round of 300, even when the box is open.
    switch (index) {
    case 0:
        return 0;
    case 1:
        return Saturate(width);
    case 2:
        return Saturate(width + height);
    case 3:
        return Saturate(2 * width + height);
    default:
        return Saturate(2 * (width + height));
    }
}
