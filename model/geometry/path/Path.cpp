/*
 * Keeps a free-form path as two parallel arrays, points in object coordinates and one flag per
 * point, and derives the rest from them. Construction fills the arrays with a single start point,
 * from another path, or from a group's members. The outline call hands the stored coordinates out
 * as they are, while the drawing and handle calls turn them into screen points on each request.
 * Box, size and centre are cached values that RecalcBounds refreshes, so code that edits points
 * directly must call it afterwards.
 */
#include "model/geometry/path/Path.h"

#include "model/core/Coordinates.h"
#include "model/geometry/PointShapes.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CQELPath, CQELGeometry, 0)

namespace {

// The distance between two points, truncated to whole units.
long long TruncatedDistance(POINT from, POINT to) {
    // Widening to double before subtracting keeps far-apart coordinates from overflowing the
    // integer type.
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    return (long long)std::sqrt(dx * dx + dy * dy);
}

} // namespace

// ---- Construction ------------------------------------------------------------

CQELPath::CQELPath() {
    m_kind = kKindPath;
    AddPoint(POINT{0, 0}, kFlagFigureStart);
}

// The source must not be null, since a failed cast is followed by a call on it. The kind is set
// here because the source may be a group or another shape, yet the result is a path.
CQELPath::CQELPath(const CQELGeometry* other) : CQELGeometry(other) {
    m_kind = kKindPath;
    if (const auto* path = dynamic_cast<const CQELPath*>(other))
        CopyPathValues(*path);
    else if (other->IsGroup())
        MergeGroup(*other);
}

// Both arrays grow together, since index i in one describes index i in the other throughout the
// class.
void CQELPath::AddPoint(POINT point, int flag) {
    m_points.Add(point);
    int32_t stored = flag;
    m_flags.Add(stored);
}

void CQELPath::RemoveAllPoints() {
    m_points.RemoveAll();
    m_flags.RemoveAll();
}

// The segment mode and the count of pending points are left out, so the target keeps its own
// drawing state.
void CQELPath::CopyPathValues(const CQELPath& other) {
    m_points.Copy(other.m_points);
    m_flags.Copy(other.m_flags);
    m_pathFormat = other.m_pathFormat;
}

// The cast comes first so that a source of another class leaves the target wholly unchanged, base
// values included.
void CQELPath::CopyFrom(const CQELGeometry& other) {
    const auto* path = dynamic_cast<const CQELPath*>(&other);
    if (!path)
        return;
    CopyBaseValues(other);
    CopyPathValues(*path);
}

// A negative count empties the path, and one at or above the current size does nothing. The box is
// not refreshed here.
void CQELPath::TruncatePoints(int count) {
    if (count < 0)
        count = 0;
    if (count >= GetPointCount())
        return;
    m_points.SetSize(count);
    m_flags.SetSize(count);
}

void CQELPath::InsertPoint(int index, POINT point, int flag) {
    int32_t stored = flag;
    m_points.InsertAt(index, point);
    m_flags.InsertAt(index, stored);
}

// Each member's hit outline in object coordinates, carried through the
// member object's transform into the group's coordinates; the members' flags
// come through unchanged.
void CQELPath::MergeGroup(const CQELGeometry& group) {
    // This push and the pop after the loop bracket the member transforms. Inside the loop, a
    // member without geometry returns before its own push, so pushes and pops stay balanced.
    PushIdentity();
    group.ForEachMember([this](CQELObject* member) {
        const CQELGeometry* geometry = member ? member->GetGeometry() : nullptr;
        if (!geometry)
            return;
        // No operation gives the hit outline's count; it is at most one more
        // than the outline or the drawn points (a rectangle closes its
        // outline for hit tests).
        const size_t room =
            size_t(std::max(geometry->GetOutlinePointCount(), geometry->GetDrawPointCount())) + 1;
        std::vector<POINT> points(room);
        std::vector<int> flags(room);
        const int count =
            std::min<int>(geometry->GetHitOutline(points.data(), flags.data()), int(room));
        PushObjectTransform(member->GetLayoutTransform(), geometry->GetTransformFlags());
        for (int i = 0; i < count; ++i)
            AddPoint(TransformPoint(points[size_t(i)]), flags[size_t(i)]);
        PopTransform();
    });
    PopTransform();
    // With no points gathered this returns early, and the values taken over by the base
    // constructor stay.
    RecalcBounds();
}

// ---- Outline and handles -------------------------------------------------------

int CQELPath::GetOutlinePoints(POINT* points, int* flags) const {
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (points)
            points[i] = m_points[i];
        if (flags)
            flags[i] = m_flags[i];
    }
    return count;
}

// A null buffer is allowed and just yields the count.
int CQELPath::GetDevicePoints(POINT* points) const {
    const int count = GetPointCount();
    if (points) {
        for (int i = 0; i < count; ++i)
            points[i] = TransformPointToScreen(m_points[i]);
    }
    return count;
}

int CQELPath::GetDrawPoints(POINT* points, int* flags) const {
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (points)
            points[i] = TransformPointToScreen(m_points[i]);
        if (flags)
            flags[i] = m_flags[i];
    }
    return count;
}

int CQELPath::GetDrawPointsAndFlags(POINT* points, int* flags) const {
    return GetDrawPoints(points, flags);
}

int CQELPath::GetHandlePoints(RECT* buffer, int* codes) const {
    if (!buffer || !codes)
        return 0;
    // The caller sizes the buffer for GetHandleCount points.
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        const POINT device = TransformPointToScreen(m_points[i]);
        // Points are packed at POINT size, not one per RECT: with 8-byte points, handle 3 starts
        // at byte 24, the middle of the second RECT. Callers must read the buffer as a run of
        // points.
        std::memcpy(bytes + size_t(i) * sizeof(POINT), &device, sizeof device);
        codes[i] = m_flags[i];
    }
    return count;
}

POINT CQELPath::GetCornerPoint(int index) const {
    if (!IsPointIndex(index))
        return POINT{0, 0};
    return TransformPointToScreen(m_points[index]);
}

POINT CQELPath::GetHandlePoint(int index, int* kind) const {
    // On a bad index the kind is not written, so the caller's variable keeps its earlier value.
    if (!IsPointIndex(index))
        return POINT{0, 0};
    if (kind) {
        switch (m_flags[index]) {
        case kFlagCurveJoint:
            *kind = kHandleKindJoint;
            break;
        case kFlagControl:
            *kind = kHandleKindControl;
            break;
        default:
            *kind = 0;
        }
    }
    return TransformPointToScreen(m_points[index]);
}

// ---- Box, size and length ----------------------------------------------------------

void CQELPath::RecalcBounds() {
    const int count = GetPointCount();
    // An empty path keeps its previous box, size and centre.
    if (count == 0)
        return;
    RECT box{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, m_points[i].x);
        box.top = std::min(box.top, m_points[i].y);
        box.right = std::max(box.right, m_points[i].x);
        box.bottom = std::max(box.bottom, m_points[i].y);
    }
    // A box is never empty: a flat path is one unit thick.
    if (box.left == box.right)
        box.right = SaturateCoordinate((long long)box.left + 1);
    // For points (5, 2) and (5, 9) the box runs from 5 to 6 across and 2 to 9 down, giving width
    // 1, height 7 and centre (5.5, 5.5).
    if (box.top == box.bottom)
        box.bottom = SaturateCoordinate((long long)box.top + 1);
    m_box = box;
    // The span is taken in 64 bits because the distance between two 32-bit coordinates may not fit
    // in 32.
    m_width = SaturateCoordinate((long long)box.right - box.left);
    m_height = SaturateCoordinate((long long)box.bottom - box.top);
    m_centerX = RoundToSingle(box.left + m_width * 0.5);
    m_centerY = RoundToSingle(box.top + m_height * 0.5);
}

POINT CQELPath::Recenter() {
    const POINT centre = RecenterPoints(m_points, m_box);
    m_centerX = 0;
    m_centerY = 0;
    return centre;
}

void CQELPath::SetSize(int width, int height) {
    // The scaling needs the old size, so it must run before RecalcBounds replaces it. The final
    // size is measured from the scaled points rather than copied from the arguments.
    ScalePoints(m_points, width, height, m_width, m_height);
    RecalcBounds();
}

// Along the points in stored order whatever their flags, so a curve counts
// along its control polygon.
int CQELPath::GetPathLength() const {
    const int count = GetPointCount();
    long long length = 0;
    // Each segment is truncated before it is added: (0, 0), (2, 3), (4, 6) gives 3 + 3 = 6, though
    // the true length is about 7.2. A jump between two figures counts like a segment.
    for (int i = 1; i < count; ++i)
        length += TruncatedDistance(m_points[i - 1], m_points[i]);
    // Closing adds one stretch from the last stored point to the first, even with several figures.
    // In the example above it adds 7, for a total of 13.
    if (!m_open && count > 0)
        length += TruncatedDistance(m_points[count - 1], m_points[0]);
    return SaturateCoordinate(length);
}

// ---- Kind table ------------------------------------------------------------------

GeometryKindEntry PathGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindPath;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELPath);
    // Neither argument is used: the new path holds only its start point, and nothing is read from
    // the archive here.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELPath; };
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        // Going through the converting constructor lets this entry also turn a group into a path.
        return new CQELPath(&source);
    };
    return entry;
}
