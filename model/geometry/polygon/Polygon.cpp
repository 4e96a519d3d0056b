/*
 * Holds a chain of vertices in object coordinates and serves it to drawing, hit testing, editing,
 * measuring and animation. Pointer positions arrive as device points: edits turn them into object
 * coordinates before storing them, while hit tests transform the stored vertices to the device
 * instead. Edits that move, add or remove points end in RecalcBounds, so the box and centre follow
 * the points. While motion is on, entry i of the motion array belongs to vertex i, and adding or
 * deleting one vertex changes both arrays. GetPerimeterLength copies positions and running
 * distances into those entries, and InterpolateMotion blends neighbouring entries by frame.
 */
#include "model/geometry/polygon/Polygon.h"

#include "model/core/Coordinates.h"
#include "model/geometry/PointShapes.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

IMPLEMENT_SERIAL(CQELPolygon, CQELGeometry, 0)

namespace {

// Point flags: the first point starts the figure, the others continue it
// with lines.
constexpr int kFigureStart = 0;
constexpr int kLineTo = 1;
// Handle style codes: the first vertex is marked apart from the others.
constexpr int kFirstVertexHandle = 0;
constexpr int kVertexHandle = 1;
constexpr int kCornerHandleKind = 0;
constexpr int kNoHandle = -1;

// Within the tolerance on both axes, edges excluded.
bool IsWithin(POINT vertex, POINT point, int tolerance) {
    // Widened to 64 bits so that a point near the edge of the coordinate range cannot overflow.
    // With a tolerance of 3 around 10, the values 8 to 12 match; a tolerance of 0 matches nothing.
    return (long long)point.x - tolerance < vertex.x && vertex.x < (long long)point.x + tolerance &&
           (long long)point.y - tolerance < vertex.y && vertex.y < (long long)point.y + tolerance;
}

// The bytes of two colours mixed byte by byte; each byte's two parts are
// added in 8 bits, without a carry into the next byte.
DWORD MixColorBytes(DWORD first, DWORD second, float t) {
    DWORD mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const BYTE a = BYTE(first >> shift);
        const BYTE b = BYTE(second >> shift);
        // Each part is cut to a whole number before the sum, so two equal bytes of 255 at t = 0.5
        // give 127 + 127 = 254.
        const BYTE sum = BYTE(int((1.0f - t) * a) + int(t * b));
        mixed |= DWORD(sum) << shift;
    }
    return mixed;
}

// The stroke colour as one unsigned number, its difference taken modulo
// 2^32 and the result rounded to the nearest and kept in 32 bits.
DWORD MixColorNumbers(DWORD first, DWORD second, float t) {
    // When second is smaller the difference wraps: from 10 to 8 it is 2^32 - 2, and at t = 1 the
    // value is 2^32 + 8. The sum needs more than 32 bits, hence the 64-bit step, and the final
    // cast drops the carry to leave 8.
    const DWORD difference = second - first;
    const double value = double(first) + double(difference) * double(t);
    return DWORD(uint64_t(std::llround(value)));
}

} // namespace

// ---- Construction and copy -------------------------------------------------------

CQELPolygon::CQELPolygon() {
    // A new polygon is open and already has one vertex at the origin; SetPoints replaces it,
    // whereas AppendVertex adds after it.
    m_kind = kKindPolygon;
    m_open = 1;
    POINT origin{0, 0};
    m_points.Add(origin);
}

// The source must not be null, since it is dereferenced here without a check.
CQELPolygon::CQELPolygon(const CQELPolygon* other) : CQELGeometry(other) {
    m_kind = kKindPolygon;
    CopyPolygonValues(*other);
}

void CQELPolygon::CopyPolygonValues(const CQELPolygon& other) {
    if (&other == this)
        return;
    m_formatWord = other.m_formatWord;
    m_points.Copy(other.m_points);
}

// The type is tested before anything is copied, so a source of another kind leaves this object
// wholly unchanged.
void CQELPolygon::CopyFrom(const CQELGeometry& other) {
    const auto* polygon = dynamic_cast<const CQELPolygon*>(&other);
    if (!polygon)
        return;
    CopyBaseValues(other);
    CopyPolygonValues(*polygon);
}

POINT CQELPolygon::GetPoint(int index) const {
    return IsVertexIndex(index) ? m_points[index] : POINT{0, 0};
}

// A count of zero or less empties the polygon; RecalcBounds then returns early and the previous
// box stays.
void CQELPolygon::SetPoints(const POINT* points, int count) {
    m_points.SetSize(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        m_points[i] = points[i];
    RecalcBounds();
}

// True for exactly two vertices with the same x.
BOOL CQELPolygon::IsVerticalStub() const {
    const int count = GetPointCount();
    return count >= 2 && count < 3 && m_points[0].x == m_points[1].x;
}

// ---- Outline and handles ----------------------------------------------------------

int CQELPolygon::GetOutlinePoints(POINT* points, int* flags) const {
    // Either array may be null, and with both null the call just returns the count, which tells a
    // caller how much room to provide.
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (points)
            points[i] = m_points[i];
        if (flags)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    }
    return count;
}

int CQELPolygon::GetDevicePoints(POINT* points) const {
    const int count = GetPointCount();
    for (int i = 0; points && i < count; ++i)
        points[i] = TransformPointToScreen(m_points[i]);
    return count;
}

// Same flags as GetOutlinePoints, but with the points in device coordinates.
int CQELPolygon::GetDrawPoints(POINT* points, int* flags) const {
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (points)
            points[i] = TransformPointToScreen(m_points[i]);
        if (flags)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    }
    return count;
}

int CQELPolygon::GetHandlePoints(RECT* rect, int* codes) const {
    if (!rect || !codes)
        return 0;
    // The RECT pointer serves as raw storage for tightly packed POINTs, not for one rectangle per
    // vertex. The caller needs room for count * sizeof(POINT) bytes: five vertices take the space
    // of two and a half RECTs.
    auto* buffer = reinterpret_cast<unsigned char*>(rect);
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        const POINT device = TransformPointToScreen(m_points[i]);
        std::memcpy(buffer + size_t(i) * sizeof device, &device, sizeof device);
        codes[i] = i == 0 ? kFirstVertexHandle : kVertexHandle;
    }
    return count;
}

int CQELPolygon::HitTestHandle(POINT& point, int tolerance, int* kind, int skip) {
    // Runs from the last vertex down, so the later of two overlapping vertices wins. If 2 and 5
    // both match, a negative skip returns 5 and a skip of 0 passes over 5 and returns 2.
    int match = 0;
    for (int i = GetPointCount() - 1; i >= 0; --i) {
        if (!IsWithin(TransformPointToScreen(m_points[i]), point, tolerance))
            continue;
        if (skip >= 0 && match++ == skip)
            continue;
        if (kind)
            *kind = kCornerHandleKind;
        return i;
    }
    if (kind)
        *kind = kNoHandle;
    return -1;
}

int CQELPolygon::IsNearVertex(POINT point, int vertex, int tolerance) {
    if (!IsVertexIndex(vertex))
        return 0;
    return IsWithin(TransformPointToScreen(m_points[vertex]), point, tolerance) ? 1 : 0;
}

int CQELPolygon::MoveHandle(int handle, POINT point, int) {
    if (!IsVertexIndex(handle))
        return 0;
    m_points[handle] = ScreenToModelPoint(point);
    RecalcBounds();
    return 1;
}

POINT CQELPolygon::GetCornerPoint(int corner) const {
    if (!IsVertexIndex(corner))
        return POINT{0, 0};
    return TransformPointToScreen(m_points[corner]);
}

POINT CQELPolygon::GetHandlePoint(int handle, int* kind) const {
    if (!IsVertexIndex(handle))
        return POINT{0, 0};
    if (kind)
        *kind = kCornerHandleKind;
    return TransformPointToScreen(m_points[handle]);
}

// ---- Vertex editing ----------------------------------------------------------------

int CQELPolygon::AppendVertex(POINT point) {
    POINT model = ScreenToModelPoint(point);
    m_points.Add(model);
    if (m_motionOn)
        AppendMotionCtrlCopy();
    RecalcBounds();
    return GetPointCount() - 1;
}

int CQELPolygon::InsertVertex(int vertex, POINT point) {
    if (!IsVertexIndex(vertex))
        return 0;
    POINT model = ScreenToModelPoint(point);
    // The new vertex takes this number and the old one moves up by one, so the motion entry is
    // inserted at the same place.
    m_points.InsertAt(vertex, model);
    if (m_motionOn)
        InsertMotionCtrlCopy(vertex);
    RecalcBounds();
    return vertex;
}

int CQELPolygon::DeleteVertex(int& vertex) {
    // A polygon keeps at least two vertices.
    if (!IsVertexIndex(vertex) || GetPointCount() < 3)
        return vertex;
    m_points.RemoveAt(vertex);
    // The entry must go before the index is clamped below, or deleting the last vertex would
    // remove its neighbour's entry.
    if (m_motionOn)
        RemoveMotionCtrl(vertex);
    // Keeps the caller's index valid: deleting vertex 3 of four leaves 2.
    if (vertex >= GetPointCount())
        vertex = GetPointCount() - 1;
    RecalcBounds();
    return vertex;
}

int CQELPolygon::ReplicatePoints(int copies) {
    const int count = GetPointCount();
    if (copies <= 0 || count == 0)
        return copies;
    // Sized once for all copies, the original included: three vertices and two copies make nine.
    m_points.SetSize(INT_PTR(count) * (copies + 1));
    for (int pass = 1; pass <= copies; ++pass) {
        // Each pass transforms the block before it, so the matrix accumulates: a shift of 10 puts
        // a vertex at x = 0 on 10, then on 20.
        const INT_PTR previous = INT_PTR(count) * (pass - 1);
        const INT_PTR next = INT_PTR(count) * pass;
        for (int i = 0; i < count; ++i)
            m_points[next + i] = TransformPoint(m_points[previous + i]);
    }
    RecalcBounds();
    return copies;
}

// ---- Box -------------------------------------------------------------------------------

void CQELPolygon::RecalcBounds() {
    const int count = GetPointCount();
    if (count == 0)
        return;
    RECT box{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, m_points[i].x);
        box.top = std::min(box.top, m_points[i].y);
        box.right = std::max(box.right, m_points[i].x);
        box.bottom = std::max(box.bottom, m_points[i].y);
    }
    // A line or a single point still covers one unit.
    if (box.left == box.right)
        box.right = SaturateCoordinate((long long)box.left + 1);
    if (box.top == box.bottom)
        box.bottom = SaturateCoordinate((long long)box.top + 1);
    // The box is set first because the centre is worked out from m_box, m_width and m_height.
    SetBoundRect(box);
    m_centerX = RoundToSingle(m_box.left + m_width * 0.5);
    m_centerY = RoundToSingle(m_box.top + m_height * 0.5);
}

POINT CQELPolygon::Recenter() {
    const POINT centre = RecenterPoints(m_points, m_box);
    m_centerX = 0;
    m_centerY = 0;
    return centre;
}

void CQELPolygon::SetSize(int width, int height) {
    // The current m_width and m_height go in as the old size, so RecalcBounds may only run
    // afterwards.
    ScalePoints(m_points, width, height, m_width, m_height);
    RecalcBounds();
}

// ---- Lengths ---------------------------------------------------------------------------

int CQELPolygon::SideLength(int from, int to) const {
    const double dx = double(m_points[to].x) - m_points[from].x;
    const double dy = double(m_points[to].y) - m_points[from].y;
    // The subtraction is done in double so that distant vertices cannot overflow it; the fraction
    // is cut off.
    return TruncateCoordinate(std::sqrt(dx * dx + dy * dy));
}

int CQELPolygon::GetPathLength() const {
    const int count = GetPointCount();
    // Adds sides that are already truncated: (0,0), (2,2), (4,4) gives 2 + 2 = 4, though the
    // straight length is about 5.66. The sum is 64-bit and saturated only at the end.
    long long length = 0;
    for (int i = 1; i < count; ++i)
        length += SideLength(i - 1, i);
    if (!m_open && count > 0)
        length += SideLength(count - 1, 0);
    return SaturateCoordinate(length);
}

// ---- Motion --------------------------------------------------------------------------------

MotionCtrl CQELPolygon::MotionEntry(int index) const {
    // An index without an entry yields a default one, so callers need no range check.
    if (index < 0 || index >= GetMotionCount())
        return MotionCtrl{};
    return m_motion[index];
}

int CQELPolygon::GetPerimeterLength(MotionCtrl* out) {
    if (!m_motionOn)
        return 0;
    // Refreshes the stored entries as a side effect. The side back to the first vertex is not
    // counted even in a closed polygon, unlike in GetPathLength.
    const int count = GetPointCount();
    const int entries = GetMotionCount();
    long long distance = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            distance += SideLength(i - 1, i);
        if (i < entries) {
            m_motion[i].x = m_points[i].x;
            m_motion[i].y = m_points[i].y;
            m_motion[i].distance = SaturateCoordinate(distance);
        }
    }
    const int total = SaturateCoordinate(distance);
    // The summary is the first entry with the total distance and the last vertex's frame put in.
    if (out) {
        *out = MotionEntry(0);
        out->distance = total;
        out->frame = MotionEntry(count - 1).frame;
    }
    return total;
}

int CQELPolygon::GetMotionPoint(int index, MotionCtrl* out) {
    // The result is -1 before the range, 1 past it and 0 when the entry exists.
    if (index < 0)
        return -1;
    if (index >= GetPointCount() || index >= GetMotionCount())
        return 1;
    if (out)
        *out = m_motion[index];
    return 0;
}

int CQELPolygon::InterpolateMotion(int frame, int& segment, MotionCtrl* out) {
    // Vertices without an entry take no part: the motion ends at the last
    // vertex that has one.
    const int last = std::min(GetPointCount(), GetMotionCount()) - 1;
    // Outside the motion's frames the result is -1 before and 1 after, with segment and out left
    // untouched.
    if (last < 1 || frame < m_motion[0].frame)
        return -1;
    if (frame > m_motion[last].frame)
        return 1;

    auto reachEnd = [&] {
        segment = last;
        if (out)
            *out = m_motion[last];
        return 1;
    };
    // The caller's segment is where the search starts, and it only moves forward, which keeps
    // playback in rising frames cheap. A caller that goes back in time has to reset it.
    if (segment < 0)
        segment = 0;
    if (segment >= last)
        return reachEnd();
    // With frames 0, 10 and 30, frame 15 moves from segment 0 to 1, where t = (15 - 10) / 20 =
    // 0.25.
    while (frame > m_motion[segment + 1].frame) {
        if (segment + 1 >= last)
            return reachEnd();
        ++segment;
    }

    const MotionCtrl& a = m_motion[segment];
    const MotionCtrl& b = m_motion[segment + 1];
    const long long passed = (long long)frame - a.frame;
    const long long span = (long long)b.frame - a.frame;
    float t = passed == 0 || span == 0 ? 0.0f : float(passed) / float(span);
    // A frame earlier than the starting segment gives a negative t, which becomes 0 and holds the
    // position at that segment's first vertex.
    t = std::clamp(t, 0.0f, 1.0f);
    if (!out)
        return 0;

    // Positions come from the vertices themselves, so they are current even if GetPerimeterLength
    // has not refreshed the entries.
    const POINT from = m_points[segment];
    const POINT to = m_points[segment + 1];
    const POINT position{
        SaturateCoordinate((long long)from.x +
                           TruncateCoordinate(t * float((long long)to.x - from.x))),
        SaturateCoordinate((long long)from.y +
                           TruncateCoordinate(t * float((long long)to.y - from.y)))};
    const POINT device = TransformPointToScreen(position);
    // The distance and frame fields of out are not written here and keep the caller's values.
    out->x = device.x;
    out->y = device.y;
    out->rotation = a.rotation + (b.rotation - a.rotation) * t;
    out->scaleX = a.scaleX + (b.scaleX - a.scaleX) * t;
    out->scaleY = a.scaleY + (b.scaleY - a.scaleY) * t;
    out->firstColor = MixColorBytes(a.firstColor, b.firstColor, t);
    out->secondColor = MixColorBytes(a.secondColor, b.secondColor, t);
    out->strokeWidth =
        TruncateCoordinate(a.strokeWidth + (double(b.strokeWidth) - a.strokeWidth) * t);
    out->strokeColor = MixColorNumbers(a.strokeColor, b.strokeColor, t);
    return 0;
}

// ---- Kind table ----------------------------------------------------------------------------

GeometryKindEntry PolygonGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindPolygon;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELPolygon);
    // The archive is not read here; the object comes back in its default state. Both this and the
    // copy function return a new object that the caller must take over.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELPolygon; };
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* polygon = dynamic_cast<const CQELPolygon*>(&source);
        return polygon ? new CQELPolygon(polygon) : nullptr;
    };
    return entry;
}
