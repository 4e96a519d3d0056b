/*
 * Keeps a rectangle as four corner points plus two corner radii, and derives from them a box whose
 * sides are in order. Edits change the corners or radii and then call RecalcBounds, which rebuilds
 * the box and size and limits the radii. The outline methods use the corners or box while the
 * rectangle is square and RoundedSteps once it is rounded. As a motion path, it runs through the
 * corners in array order, with one motion entry for each corner.
 */
#include "model/geometry/rectangle/Rect.h"

#include "model/core/Coordinates.h"
#include "model/geometry/GeometryKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CQELRect, CQELGeometry)

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// The rounded outline walks 64 points in steps of 6 degrees; at the points
// 16, 32 and 48 the angle stands still for one step while the arc's centre
// moves to the next corner, which makes the straight edges.
constexpr int kRoundedSteps = 64;
constexpr double kRoundedStepDegrees = 6.0;
constexpr int kNextCornerAt[3] = {16, 32, 48};

constexpr int kFigureStart = 0;
constexpr int kLineTo = 1;
constexpr int kSizeHandleCode = 5;
constexpr int kRadiusHandleCode = 15;
constexpr int kSizeHandleKind = 0;
constexpr int kRadiusHandleKind = 2;
constexpr int kClosedCornerCount = 5;
// The motion path's control points: the four corners.
constexpr int kMotionCount = CQELRect::kCornerCount;
// A segment joins entry n to entry n + 1, so four corners make three segments, 0 to 2.
constexpr int kLastSegment = kMotionCount - 2;

// 64-bit sums of coordinates brought back into 32 bits without wrapping.
LONG Saturate(long long value) {
    return LONG(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// One point of the rounded outline: the integer centre of its arc and the
// exact offset from it.
struct RoundedStep {
    LONG centreX;
    LONG centreY;
    double offsetX;
    double offsetY;
};

// Starts at the bottom end of the bottom-right arc and goes up the right side, over the top and
// down the left. The 60 turns of 6 degrees and 3 pauses end at 360 degrees on the bottom-left arc;
// the bottom edge appears only when the caller joins the last point to the first.
void RoundedSteps(const RECT& box, LONG radiusX, LONG radiusY, RoundedStep steps[kRoundedSteps]) {
    LONG centreX = Saturate((long long)box.right - radiusX);
    LONG centreY = Saturate((long long)box.bottom - radiusY);
    double degrees = 0;
    for (int i = 0; i < kRoundedSteps; ++i) {
        const double angle = degrees * kRadiansPerDegree;
        // Sine drives x and cosine y, so angle 0 points to the bottom of the arc. With both radii
        // 10, point 5 stands at 30 degrees and has the offset (5, 8.66).
        steps[i] = {centreX, centreY, std::sin(angle) * radiusX, std::cos(angle) * radiusY};
        if (i == kNextCornerAt[0])
            centreY = Saturate((long long)box.top + radiusY);
        else if (i == kNextCornerAt[1])
            centreX = Saturate((long long)box.left + radiusX);
        else if (i == kNextCornerAt[2])
            centreY = Saturate((long long)box.bottom - radiusY);
        else
            degrees += kRoundedStepDegrees;
    }
}

void SetFlags(int* flags, int count) {
    if (!flags)
        return;
    for (int i = 0; i < count; ++i)
        flags[i] = i == 0 ? kFigureStart : kLineTo;
}

// Handle positions are written into the caller's buffer of points, which
// reaches us typed as rectangles.
void StoreHandle(RECT* handles, int index, POINT point) {
    // Points are packed at their own size, two to a rectangle: index 3 lands at byte 24, the
    // second half of the second RECT.
    std::memcpy(reinterpret_cast<char*>(handles) + size_t(index) * sizeof(POINT), &point,
                sizeof point);
}

// Which way a handle's offset goes depends on whether the corners are in
// order.
LONG Toward(bool inOrder, LONG from, long long amount) {
    // From 100 with amount 10 this gives 110 in order and 90 when reversed.
    return Saturate(inOrder ? from + amount : from - amount);
}

// The frames' ratio of one segment in single precision: 0 when the frame
// stands at the segment's start or the segment has no length in frames.
float SegmentRatio(int frame, int32_t startFrame, int32_t endFrame) {
    // Taken in 64 bits because the difference of two 32-bit frames may not fit in 32. Frame 15
    // between 10 and 30 gives 5 / 20 = 0.25.
    const long long done = (long long)frame - startFrame;
    const long long span = (long long)endFrame - startFrame;
    if (done == 0 || span == 0)
        return 0.0f;
    // A frame outside the segment is held at the nearer end, so callers do not extrapolate.
    return std::clamp(float(done) / float(span), 0.0f, 1.0f);
}

// Each byte apart: the shares of both colours truncated, added in 8 bits.
DWORD BlendBytes(DWORD first, DWORD second, float ratio) {
    DWORD blended = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((first >> shift) & 0xFF);
        const int b = int((second >> shift) & 0xFF);
        // For bytes 101 and 201 at ratio 0.5 the shares are 50 and 100, giving 150.
        const int byte = int((1.0f - ratio) * float(a)) + int(ratio * float(b));
        blended |= DWORD(byte & 0xFF) << shift;
    }
    return blended;
}

} // namespace

// ---- Construction ---------------------------------------------------------------

CQELRect::CQELRect(int width, int height) {
    m_kind = kKindRect;
    // Division truncates toward zero, and the right side is built from the left one, so an odd
    // size keeps its full extent: width 5 runs from -2 to 3.
    const LONG left = width / -2;
    const LONG top = height / -2;
    const LONG right = Saturate((long long)left + width);
    const LONG bottom = Saturate((long long)top + height);
    m_corners[kTopLeft] = {left, top};
    m_corners[kTopRight] = {right, top};
    m_corners[kBottomRight] = {right, bottom};
    m_corners[kBottomLeft] = {left, bottom};
    RecalcBounds();
}

CQELRect::CQELRect(const CQELRect* other) : CQELGeometry(other) {
    m_kind = kKindRect;
    // The copy starts its own round of handle hits: the first HitTestHandle steps down from 0 and
    // wraps to the highest handle.
    m_lastHitHandle = 0;
    if (other)
        CopyRectValues(*other);
    RecalcBounds();
}

// The last hit handle is not among the copied values; it belongs to each rectangle's own hit
// testing.
void CQELRect::CopyRectValues(const CQELRect& other) {
    m_box = other.m_box;
    std::memcpy(m_corners, other.m_corners, sizeof m_corners);
    m_radiusX = other.m_radiusX;
    m_radiusY = other.m_radiusY;
}

// Any geometry supplies base values, but corners and radii come only from another rectangle;
// otherwise the present ones stay. The final RecalcBounds makes box and size agree with whichever
// corners are held.
void CQELRect::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    if (const auto* rect = dynamic_cast<const CQELRect*>(&other))
        CopyRectValues(*rect);
    RecalcBounds();
}

// ---- Outline ------------------------------------------------------------------------

int CQELRect::GetOutlinePoints(POINT* points, int* flags) const {
    // Either buffer may be null, and the count is returned all the same. A square outline has its
    // four corners without a repeat, while a rounded one repeats its first point at index 64.
    if (!IsRounded()) {
        if (points)
            std::memcpy(points, m_corners, sizeof m_corners);
        SetFlags(flags, kCornerCount);
        return kCornerCount;
    }
    RoundedStep steps[kRoundedSteps];
    // Each radius is held to half the side, so that opposite arcs cannot overlap: a radius of 30
    // on a width of 40 is drawn as 20.
    RoundedSteps(m_box, std::min(m_radiusX, m_width / 2), std::min(m_radiusY, m_height / 2), steps);
    if (points) {
        // Half a unit is added before truncation, so an offset of 8.66 becomes 9; GetHitOutline
        // leaves it out and gets 8.
        for (int i = 0; i < kRoundedSteps; ++i)
            points[i] = {
                Saturate((long long)steps[i].centreX + TruncateCoordinate(steps[i].offsetX + 0.5)),
                Saturate((long long)steps[i].centreY + TruncateCoordinate(steps[i].offsetY + 0.5))};
        points[kRoundedSteps] = points[0];
    }
    SetFlags(flags, kRoundedPointCount);
    return kRoundedPointCount;
}

// Returns a closed outline even when the open flag is set, unlike GetDrawPoints: a square
// rectangle gives five points, the last equal to the first.
int CQELRect::GetHitOutline(POINT* points, int* flags) const {
    if (!IsRounded()) {
        if (points) {
            std::memcpy(points, m_corners, sizeof m_corners);
            points[kCornerCount] = m_corners[kTopLeft];
        }
        SetFlags(flags, kClosedCornerCount);
        return kClosedCornerCount;
    }
    RoundedStep steps[kRoundedSteps];
    RoundedSteps(m_box, std::min(m_radiusX, m_width / 2), std::min(m_radiusY, m_height / 2), steps);
    if (points) {
        for (int i = 0; i < kRoundedSteps; ++i)
            points[i] = {
                Saturate((long long)steps[i].centreX + TruncateCoordinate(steps[i].offsetX)),
                Saturate((long long)steps[i].centreY + TruncateCoordinate(steps[i].offsetY))};
        points[kRoundedSteps] = points[0];
    }
    SetFlags(flags, kRoundedPointCount);
    return kRoundedPointCount;
}

int CQELRect::GetDrawPoints(POINT* points, int* flags) const {
    if (!IsRounded()) {
        // Four points when open and five when closed; the modulo below turns the fifth back into
        // the first corner.
        const int count = GetDrawPointCount();
        if (points)
            for (int i = 0; i < count; ++i)
                points[i] = TransformPointToScreen(m_corners[i % kCornerCount]);
        SetFlags(flags, count);
        return count;
    }
    RoundedStep steps[kRoundedSteps];
    RoundedSteps(m_box, std::min(m_radiusX, m_width / 2), std::min(m_radiusY, m_height / 2), steps);
    if (points) {
        // The exact offsets go into the transform, so nothing is rounded in object coordinates
        // first and the arcs stay smooth when enlarged.
        for (int i = 0; i < kRoundedSteps; ++i)
            points[i] = TransformXYToScreen(steps[i].centreX + steps[i].offsetX,
                                            steps[i].centreY + steps[i].offsetY);
        points[kRoundedSteps] = points[0];
    }
    SetFlags(flags, kRoundedPointCount);
    return kRoundedPointCount;
}

// The square case transforms the box, not the corners, so its points start from ordered sides even
// after a corner was dragged past its opposite. The rounded case fills 64 points and does not
// repeat the first.
int CQELRect::GetDevicePoints(POINT* points) const {
    if (!IsRounded()) {
        if (points)
            TransformRectToScreenPoly(m_box, points);
        return kCornerCount;
    }
    RoundedStep steps[kRoundedSteps];
    RoundedSteps(m_box, std::min(m_radiusX, m_width / 2), std::min(m_radiusY, m_height / 2), steps);
    if (points) {
        // The sums are formed in single precision.
        for (int i = 0; i < kRoundedSteps; ++i)
            points[i] = TransformXYToScreen(float(steps[i].centreX) + float(steps[i].offsetX),
                                            float(steps[i].centreY) + float(steps[i].offsetY));
    }
    return kRoundedDevicePointCount;
}

// Has to agree with what GetDrawPoints writes, since a buffer sized by it receives those points.
// The open flag matters only for the square form.
int CQELRect::GetDrawPointCount() const {
    if (IsRounded())
        return kRoundedPointCount;
    return m_open ? kCornerCount : kClosedCornerCount;
}

// ---- Handles ------------------------------------------------------------------------

int CQELRect::GetHandlePoints(RECT* handles, int* codes) const {
    if (!handles || !codes)
        return 0;
    const POINT& topLeft = m_corners[kTopLeft];
    const POINT& bottomRight = m_corners[kBottomRight];
    // Handles 0 and 1 are the two opposite corners that set the size; 2 and 4 show the vertical
    // radius, 3 and 5 the horizontal one. The sums are 64-bit, so a radius added to an extreme
    // coordinate does not wrap. These positions lie on the edges, while GetHandlePoint shifts the
    // radius handles by kHandleDistance.
    const long long positions[kHandleCount][2] = {
        {topLeft.x, topLeft.y},
        {bottomRight.x, bottomRight.y},
        {topLeft.x, (long long)topLeft.y + m_radiusY},
        {(long long)topLeft.x + m_radiusX, topLeft.y},
        {bottomRight.x, (long long)bottomRight.y - m_radiusY},
        {(long long)bottomRight.x - m_radiusX, bottomRight.y},
    };
    for (int i = 0; i < kHandleCount; ++i) {
        StoreHandle(handles, i,
                    TransformXYToScreen(double(positions[i][0]), double(positions[i][1])));
        codes[i] = i < 2 ? kSizeHandleCode : kRadiusHandleCode;
    }
    return kHandleCount;
}

POINT CQELRect::GetCornerPoint(int handle) const {
    const POINT& topLeft = m_corners[kTopLeft];
    const POINT& bottomRight = m_corners[kBottomRight];
    POINT point{0, 0};
    switch (handle) {
    case 0:
        point = topLeft;
        break;
    case 1:
        point = bottomRight;
        break;
    case 2:
        point = {topLeft.x, Saturate((long long)topLeft.y + m_radiusY)};
        break;
    case 3:
        point = {Saturate((long long)topLeft.x + m_radiusX), topLeft.y};
        break;
    case 4:
        // Measured from the bottom-left corner's edge, which a stored
        // rectangle need not share with the bottom-right one.
        point = {bottomRight.x, Saturate((long long)m_corners[kBottomLeft].y - m_radiusY)};
        break;
    case 5:
        point = {Saturate((long long)bottomRight.x - m_radiusX), bottomRight.y};
        break;
    default:
        // An unknown handle gives a plain (0, 0) that is not transformed to the screen.
        return point;
    }
    return TransformPointToScreen(point);
}

POINT CQELRect::GetHandlePoint(int handle, int* kind) const {
    const LONG l = m_corners[kTopLeft].x;
    const LONG t = m_corners[kTopLeft].y;
    const LONG r = m_corners[kBottomRight].x;
    const LONG b = m_corners[kBottomRight].y;
    // MoveHandle does not reorder the corners, so left may exceed right here. With left 50, right
    // 10 and radius 8, handle 3 then stands at 42, still between the two sides.
    const bool acrossInOrder = l < r;
    const bool downInOrder = t < b;
    if (kind)
        *kind = handle < 2 ? kSizeHandleKind : kRadiusHandleKind;
    POINT point{0, 0};
    switch (handle) {
    case 0:
        point = {l, t};
        break;
    case 1:
        point = {r, b};
        break;
    case 2:
        // The radius handle stands off the edge by kHandleDistance, so with a radius of 0 it does
        // not fall on the size handle at the same corner.
        point = {Saturate((long long)l - kHandleDistance), Toward(downInOrder, t, m_radiusY)};
        break;
    case 3:
        point = {Toward(acrossInOrder, l, m_radiusX), Saturate((long long)t - kHandleDistance)};
        break;
    case 4:
        point = {Saturate((long long)r + kHandleDistance), Toward(!downInOrder, b, m_radiusY)};
        break;
    case 5:
        point = {Toward(!acrossInOrder, r, m_radiusX), Saturate((long long)b + kHandleDistance)};
        break;
    case 6:
    case 7:
        // Both numbers give the centre of the bottom-right arc, set in from the corner by both
        // radii.
        point = {Toward(!acrossInOrder, r, m_radiusX), Toward(!downInOrder, b, m_radiusY)};
        break;
    default:
        if (kind)
            *kind = kSizeHandleKind;
        return point;
    }
    return TransformPointToScreen(point);
}

// The search starts one below the last hit and wraps round, trying each handle once. Repeated hits
// on one spot therefore step through handles that lie on top of each other. A hit leaves its
// handle in m_lastHitHandle and its kind in kind.
int CQELRect::HitTestHandle(POINT& point, int tolerance, int* kind, int) {
    for (int tries = 0; tries < kHandleCount; ++tries) {
        --m_lastHitHandle;
        if (m_lastHitHandle < 0 || m_lastHitHandle >= kHandleCount)
            m_lastHitHandle = kHandleCount - 1;
        const POINT handle = GetHandlePoint(m_lastHitHandle, kind);
        const long long x = handle.x;
        const long long y = handle.y;
        // The range is half open: a handle at 100 with tolerance 3 accepts 97 to 102.
        if (x - tolerance <= point.x && point.x < x + tolerance && y - tolerance <= point.y &&
            point.y < y + tolerance)
            return m_lastHitHandle;
    }
    // GetHandlePoint has left the kind of the last handle tried here, so a miss must overwrite it.
    if (kind)
        *kind = -1;
    return -1;
}

int CQELRect::MoveHandle(int handle, POINT point, int) {
    const POINT model = ScreenToModelPoint(point);
    switch (handle) {
    case 0:
        // The two neighbouring corners follow in one coordinate each, which keeps the sides
        // upright and level while the opposite corner stays put. Dragging past that corner leaves
        // the corners reversed; only the box is put in order.
        m_corners[kTopLeft] = model;
        m_corners[kBottomLeft].x = model.x;
        m_corners[kTopRight].y = model.y;
        break;
    case 1:
        m_corners[kBottomRight] = model;
        m_corners[kTopRight].x = model.x;
        m_corners[kBottomLeft].y = model.y;
        break;
    case 2:
        // The radius is the distance from the top, not below 0, and RecalcBounds limits it to half
        // the height. With top 10 and height 50, a drag to y 4 gives 0 and one to y 40 gives 30,
        // cut to 25.
        m_radiusY = Saturate(std::max(0LL, (long long)model.y - m_corners[kTopLeft].y));
        break;
    case 3:
        m_radiusX = Saturate(std::max(0LL, (long long)model.x - m_corners[kTopLeft].x));
        break;
    case 4:
        m_radiusY = Saturate(std::max(0LL, (long long)m_corners[kBottomRight].y - model.y));
        break;
    case 5:
        m_radiusX = Saturate(std::max(0LL, (long long)m_corners[kBottomRight].x - model.x));
        break;
    default:
        break;
    }
    RecalcBounds();
    return handle;
}

// ---- Size and centre ----------------------------------------------------------------

void CQELRect::RecalcBounds() {
    // Two opposite corners decide the box; the other two are not consulted, so code that moves one
    // of these has to move its neighbours as well.
    const POINT& topLeft = m_corners[kTopLeft];
    const POINT& bottomRight = m_corners[kBottomRight];
    m_box.left = std::min(topLeft.x, bottomRight.x);
    m_box.right = std::max(topLeft.x, bottomRight.x);
    m_box.top = std::min(topLeft.y, bottomRight.y);
    m_box.bottom = std::max(topLeft.y, bottomRight.y);
    // A side without extent is widened by one in the box while the corners keep coinciding, so a 0
    // x 0 rectangle reports a size of 1 x 1.
    if (m_box.left == m_box.right)
        m_box.right = Saturate((long long)m_box.left + 1);
    if (m_box.top == m_box.bottom)
        m_box.bottom = Saturate((long long)m_box.top + 1);
    m_width = Saturate((long long)m_box.right - m_box.left);
    m_height = Saturate((long long)m_box.bottom - m_box.top);
    // The limit is stored, not just applied for drawing: a radius of 40 on a width of 100 becomes
    // 25 when the width shrinks to 50, and stays 25 if it grows again.
    m_radiusX = std::min(m_radiusX, m_width / 2);
    m_radiusY = std::min(m_radiusY, m_height / 2);
}

POINT CQELRect::Recenter() {
    // Brings the box and size up to date with the corners before the centre is taken from them.
    RecalcBounds();
    // An odd size truncates: a box from 10 to 21 has its middle at 15.5, the centre becomes 15,
    // and the box ends up from -5 to 6.
    const POINT centre{TruncateCoordinate(m_box.left + m_width * 0.5),
                       TruncateCoordinate(m_box.top + m_height * 0.5)};
    m_box.left = Saturate((long long)m_box.left - centre.x);
    m_box.right = Saturate((long long)m_box.right - centre.x);
    m_box.top = Saturate((long long)m_box.top - centre.y);
    m_box.bottom = Saturate((long long)m_box.bottom - centre.y);
    // The corners move by the same amount as the box, so size and radii need no new calculation.
    // The returned centre is the shift that was taken out.
    for (POINT& corner : m_corners) {
        corner.x = Saturate((long long)corner.x - centre.x);
        corner.y = Saturate((long long)corner.y - centre.y);
    }
    return centre;
}

// The old position is dropped and the new rectangle lies around the origin; radii too large for
// the new size are cut by RecalcBounds.
void CQELRect::SetSize(int width, int height) {
    // Taken as unsigned, as the size dialog hands them on.
    const double unsignedWidth = double(uint32_t(width));
    const double unsignedHeight = double(uint32_t(height));
    const LONG left = TruncateCoordinate(-0.5 * unsignedWidth);
    const LONG top = TruncateCoordinate(-0.5 * unsignedHeight);
    // Built from the truncated left side, so that no unit is lost: width 5 gives -2 and 3.
    const LONG right = TruncateCoordinate(left + unsignedWidth);
    const LONG bottom = TruncateCoordinate(top + unsignedHeight);
    m_corners[kTopLeft] = {left, top};
    m_corners[kTopRight] = {right, top};
    m_corners[kBottomRight] = {right, bottom};
    m_corners[kBottomLeft] = {left, bottom};
    RecalcBounds();
}

// ---- Motion path through the corners ------------------------------------------------

int CQELRect::GetPerimeterLength(MotionCtrl* out) {
    // With the motion list off, neither the list nor out is touched.
    if (!m_motionOn)
        return 0;
    const long long width = std::llabs((long long)m_box.right - m_box.left);
    const long long height = std::llabs((long long)m_box.bottom - m_box.top);
    const int32_t closed = Saturate(2 * (width + height));
    // An open path leaves out one upright side: 100 x 40 measures 280 closed and 240 open.
    const int32_t length = m_open ? Saturate(height + 2 * width) : closed;
    // A list shorter than the corners gets only the entries it has.
    const int count = GetMotionCount();
    // This call also writes to the motion list: entries 0 and 1 receive the two opposite corners
    // of the box and a total length each, not their own places along the path.
    if (count > 0) {
        m_motion[0].x = m_box.left;
        m_motion[0].y = m_box.top;
        m_motion[0].distance = length;
    }
    if (count > 1) {
        m_motion[1].x = m_box.right;
        m_motion[1].y = m_box.bottom;
        m_motion[1].distance = closed;
    }
    if (out && count > 0) {
        *out = m_motion[0];
        out->distance = length;
        // The caller gets entry 0 with the frame of entry 1, or its own frame when the list has
        // only one entry.
        out->frame = m_motion[count > 1 ? 1 : 0].frame;
    }
    return length;
}

// Returns -1 before the first entry, 1 past the last and 0 for an entry that exists; out is filled
// only with 0 and may be null.
int CQELRect::GetMotionPoint(int index, MotionCtrl* out) {
    if (index < 0)
        return -1;
    if (index >= kMotionCount || index >= GetMotionCount())
        return 1;
    if (out)
        *out = m_motion[index];
    return 0;
}

// Returns -1 before the path starts, 0 on it and 1 after its end. The caller keeps segment between
// calls, and the search goes on from there, so playing frames in order does not rescan the path.
int CQELRect::InterpolateMotion(int frame, int& segment, MotionCtrl* out) {
    // Without an entry for every corner there is no path to follow yet.
    if (GetMotionCount() < kMotionCount || frame < m_motion[0].frame)
        return -1;
    if (frame > m_motion[kMotionCount - 1].frame)
        return 1;
    // A segment outside the corners is a stale one: the search starts again.
    if (segment < 0 || segment > kLastSegment)
        segment = 0;
    // Relies on frames that do not fall from entry to entry. With entries at 0, 10, 20 and 30,
    // frame 15 moves segment from 0 to 1 and stops. A frame equal to an entry's stays in the
    // earlier segment, with ratio 1.
    while (frame > m_motion[segment + 1].frame) {
        if (segment == kLastSegment) {
            segment = kMotionCount - 1;
            if (out)
                *out = m_motion[segment];
            return 1;
        }
        ++segment;
    }
    // Without out, the call still brings segment up to the frame.
    if (!out)
        return 0;

    const MotionCtrl& from = m_motion[segment];
    const MotionCtrl& to = m_motion[segment + 1];
    const float ratio = SegmentRatio(frame, from.frame, to.frame);
    // The position follows the corners, not the x and y of the motion entries, where
    // GetPerimeterLength stores points of the box.
    const POINT start = m_corners[segment];
    const POINT end = m_corners[segment + 1];
    // Halfway from 10 to 21 the step of 5.5 is truncated to 5, giving 15.
    const POINT position{Saturate(start.x + (long long)TruncateCoordinate(
                                                ratio * float((long long)end.x - start.x))),
                         Saturate(start.y + (long long)TruncateCoordinate(
                                                ratio * float((long long)end.y - start.y)))};
    const POINT device = TransformPointToScreen(position);
    // The position is handed out in screen coordinates. The frame and distance in out stay as the
    // caller had them.
    out->x = device.x;
    out->y = device.y;
    // The angle runs straight from one value to the other, without taking a shorter way round.
    out->rotation = from.rotation + (to.rotation - from.rotation) * ratio;
    out->scaleX = from.scaleX + (to.scaleX - from.scaleX) * ratio;
    out->scaleY = from.scaleY + (to.scaleY - from.scaleY) * ratio;
    out->firstColor = BlendBytes(from.firstColor, to.firstColor, ratio);
    out->secondColor = BlendBytes(from.secondColor, to.secondColor, ratio);
    // A stroke going from 2 to 5 is 3.5 at the halfway point and comes out as 3.
    out->strokeWidth = TruncateCoordinate(double(
        float(from.strokeWidth) + float((long long)to.strokeWidth - from.strokeWidth) * ratio));
    // The stroke colour is blended as one 32-bit number, unlike the two colours above, which go
    // byte by byte. The step is taken modulo 2^32, so it is large when the second value is the
    // smaller one.
    const uint32_t colourStep = uint32_t(to.strokeColor) - uint32_t(from.strokeColor);
    const double colour = std::nearbyint(double(from.strokeColor) + double(colourStep) * ratio);
    // The mask completes that arithmetic: from 16 to 0 at ratio 1 the sum is 16 + 4294967280 =
    // 4294967296, which becomes 0.
    out->strokeColor = DWORD(uint64_t(colour) & 0xFFFFFFFFu);
    return 0;
}

// ---- Kind table ------------------------------------------------------------------------

GeometryKindEntry RectGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindRect;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELRect);
    // The list reader fills the record into a 0 x 0 rectangle.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELRect(0, 0); };
    // A source of another class yields null, so the caller has to check before using the copy.
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* rect = dynamic_cast<const CQELRect*>(&source);
        return rect ? new CQELRect(rect) : nullptr;
    };
    return entry;
}
