/*
 * Holds a full or partial ellipse as two corner points and a pair of angles in radians, and turns
 * them into outlines and draggable handles. RecalcBounds derives the box, width and height from
 * the corners, so it has to run after a corner changes and before points are produced. The drawing
 * and hit outlines share one angle walk, WalkOutline, which keeps their point counts equal.
 * Dragging an angle handle and the start and end points measure from the origin, so they count on
 * Recenter having moved the centre there.
 */
#include "model/geometry/ellipse/Ellipse.h"

#include "model/core/Coordinates.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/rectangle/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Gives the class run-time type information but no creation by class, so a new ellipse for a
// reader comes from the create function in EllipseGeometryKind.
IMPLEMENT_DYNAMIC(CQELEllipse, CQELGeometry)

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// A start angle further than this from 0 cannot come from editing (which
// keeps both angles within one and a half turns of 0); such a file's angles
// are brought back by whole turns.
constexpr double kLargestStartAngle = 2 * CQELEllipse::kFullTurn;

constexpr int kFullFirstFlag = 3;
constexpr int kFullSecondFlag = 13;
constexpr int kPartialFirstFlag = 4;
constexpr int kPartialOtherFlag = 14;
constexpr int kFigureStart = 0;
constexpr int kLineTo = 1;
constexpr int kFirstHandleCode = 4;
constexpr int kOtherHandleCode = 14;
constexpr int kCornerKind = 0;
constexpr int kAngleKind = 1;

// Callers widen to long long before adding, because a sum in LONG would overflow before it could
// be clamped. 2147483647 + 1 stays at 2147483647 instead of wrapping to a negative coordinate.
LONG Saturate(long long value) {
    return LONG(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Handle positions are written into the caller's buffer of points, which
// reaches us typed as rectangles.
void StoreHandle(RECT* handles, int index, POINT point) {
    // The index steps by the size of a POINT, not of a RECT: handle 3 lands at byte 24, inside the
    // second rectangle. Indexing the array as rectangles would spread the points apart.
    std::memcpy(reinterpret_cast<char*>(handles) + size_t(index) * sizeof(POINT), &point,
                sizeof point);
}

// A non-finite start angle becomes 0 and a non-finite end angle makes the
// ellipse full; a start angle far from 0 is brought back by whole turns with
// the sweep kept; a sweep of more than one turn is cut to one turn. Angles
// that editing gives stay exactly as they are.
void NormaliseAngles(double& start, double& end) {
    // The start has to be finite before the steps below, since they all compute with it.
    if (!std::isfinite(start))
        start = 0.0;
    // With start 20 and end 21, fmod leaves 1.15 and the end becomes 2.15, so the sweep of 1
    // survives. An infinite or NaN end passes through here still non-finite and is caught by the
    // next test.
    if (std::fabs(start) > kLargestStartAngle) {
        const double sweep = end - start;
        start = std::fmod(start, CQELEllipse::kFullTurn);
        end = start + sweep;
    }
    if (!std::isfinite(end))
        end = start + CQELEllipse::kFullTurn;
    if (end - start > CQELEllipse::kFullTurn)
        end = start + CQELEllipse::kFullTurn;
}

} // namespace

// ---- Construction -----------------------------------------------------------------

CQELEllipse::CQELEllipse(int width, int height) {
    m_kind = kKindEllipse;
    m_firstCorner = {-(width / 2), -(height / 2)};
    // The second corner starts from the default box.
    m_secondCorner = {Saturate((long long)m_box.left + width),
                      Saturate((long long)m_box.top + height)};
    // Comes last because it overwrites m_box, which the second corner has just been computed from.
    // It also widens a 0 x 0 ellipse to one unit each way.
    RecalcBounds();
}

CQELEllipse::CQELEllipse(const CQELEllipse* other) : CQELGeometry(other) {
    m_kind = kKindEllipse;
    // The handle cycle of HitTestHandle starts afresh in a copy; CopyEllipseValues leaves it out
    // as well.
    m_lastHitHandle = 0;
    if (other)
        CopyEllipseValues(*other);
}

void CQELEllipse::CopyEllipseValues(const CQELEllipse& other) {
    CopyBaseValues(other);
    m_firstCorner = other.m_firstCorner;
    m_secondCorner = other.m_secondCorner;
    m_angleStep = other.m_angleStep;
    m_startAngle = other.m_startAngle;
    m_endAngle = other.m_endAngle;
}

void CQELEllipse::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    // A source of another kind supplies base values alone. The corners and angles here then stay,
    // and RecalcBounds rebuilds the box from these corners rather than from the source's.
    if (const auto* ellipse = dynamic_cast<const CQELEllipse*>(&other))
        CopyEllipseValues(*ellipse);
    RecalcBounds();
}

void CQELEllipse::SetAngles(double startAngle, double endAngle) {
    NormaliseAngles(startAngle, endAngle);
    m_startAngle = startAngle;
    m_endAngle = endAngle;
}

bool CQELEllipse::IsFull() const {
    // Full means within 0.05 radians of a whole turn, on either side. A sweep of 6.24 gives -0.86,
    // which truncates to 0 and counts as full; 6.2 gives -1.66, truncates to -1 and is partial.
    return std::trunc((m_endAngle - m_startAngle - kFullTurn) * 20) == 0;
}

// ---- Outline ------------------------------------------------------------------------

template <typename Add> int CQELEllipse::WalkOutline(Add&& add) const {
    // m_angleStep is in degrees and must be above zero, or the loop below would not advance.
    const double step = m_angleStep * kRadiansPerDegree;
    int count = 0;
    double first = m_endAngle;
    for (double angle = m_startAngle; angle < m_endAngle; angle += step) {
        if (count == 0)
            first = angle;
        add(false, angle);
        ++count;
    }
    // The end angle is added by itself, so the outline reaches it exactly whatever the step. For
    // angles 0 to 3 and a 90 degree step the walk gives 0, 1.57 and 3. An open arc stops there
    // with 3 points; a closed one goes on through the centre and back to 0, making 5.
    add(false, m_endAngle);
    ++count;
    const bool full = IsFull();
    if (!full && m_open)
        return count;
    if (!full) {
        add(true, 0.0);
        ++count;
    }
    add(false, first);
    return count + 1;
}

int CQELEllipse::GetDrawPointCount() const {
    // Runs the real walk with a callback that does nothing, so a buffer of this size fits what
    // GetDevicePoints and GetHitOutline write.
    return WalkOutline([](bool, double) {});
}

int CQELEllipse::GetDevicePoints(POINT* points) const {
    const LONG centreX = m_width / 2 + m_box.left;
    const LONG centreY = m_height / 2 + m_box.top;
    const double radiusX = m_width * 0.5;
    const double radiusY = m_height * 0.5;
    int at = 0;
    return WalkOutline([&](bool atCentre, double angle) {
        // With a null buffer the walk still counts, so the return value is right either way.
        if (!points)
            return;
        points[at++] = atCentre ? TransformXYToScreen(centreX, centreY)
                                : TransformXYToScreen(centreX + radiusX * std::cos(angle),
                                                      centreY + radiusY * std::sin(angle));
    });
}

int CQELEllipse::GetDrawPoints(POINT* points, int* flags) const {
    const int count = GetDevicePoints(points);
    if (flags)
        for (int i = 0; i < count; ++i)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    return count;
}

int CQELEllipse::GetHitOutline(POINT* points, int* flags) const {
    const LONG centreX = m_width / 2 + m_box.left;
    const LONG centreY = m_height / 2 + m_box.top;
    const double radiusX = m_width * 0.5;
    const double radiusY = m_height * 0.5;
    int at = 0;
    const int count = WalkOutline([&](bool atCentre, double angle) {
        if (!points)
            return;
        // Same points as GetDevicePoints but left in model coordinates. The offset is cut to a
        // whole number before it is added to the centre.
        points[at++] =
            atCentre
                ? POINT{centreX, centreY}
                : POINT{
                      Saturate(centreX + (long long)TruncateCoordinate(radiusX * std::cos(angle))),
                      Saturate(centreY + (long long)TruncateCoordinate(radiusY * std::sin(angle)))};
    });
    if (flags)
        for (int i = 0; i < count; ++i)
            flags[i] = i == 0 ? kFigureStart : kLineTo;
    return count;
}

int CQELEllipse::GetOutlinePoints(POINT* points, int* flags) const {
    const bool full = IsFull();
    // A partial ellipse adds its start and end points after the two box corners, so the buffer
    // needs room for 4 points.
    const int count = full ? 2 : 4;
    if (points) {
        points[0] = {m_box.left, m_box.top};
        points[1] = {m_box.right, m_box.bottom};
        if (!full) {
            const LONG centreX = m_width / 2 + m_box.left;
            const LONG centreY = m_height / 2 + m_box.top;
            const double radiusX = m_width * 0.5;
            const double radiusY = m_height * 0.5;
            int at = 2;
            for (double angle : {m_startAngle, m_endAngle})
                points[at++] = {
                    Saturate(centreX + (long long)TruncateCoordinate(radiusX * std::cos(angle))),
                    Saturate(centreY + (long long)TruncateCoordinate(radiusY * std::sin(angle)))};
        }
    }
    if (flags) {
        for (int i = 0; i < count; ++i)
            flags[i] = full ? (i == 0 ? kFullFirstFlag : kFullSecondFlag)
                            : (i == 0 ? kPartialFirstFlag : kPartialOtherFlag);
    }
    return count;
}

// ---- Handles ------------------------------------------------------------------------

POINT CQELEllipse::PointOnEllipse(double angle, double extraRadius) const {
    const double radiusX = m_width * 0.5;
    const double radiusY = m_height * 0.5;
    // The centre keeps its half unit here, unlike the whole-number centre of the outlines. For a
    // box starting at 0 and 5 wide, angle 0 gives 2.5 + 2.5 = 5, the right edge; an extraRadius of
    // 10 gives 15.
    return POINT{
        TruncateCoordinate(radiusX + ((radiusX + extraRadius) * std::cos(angle) + m_box.left)),
        TruncateCoordinate(radiusY + ((radiusY + extraRadius) * std::sin(angle) + m_box.top))};
}

int CQELEllipse::GetHandlePoints(RECT* handles, int* codes) const {
    if (!handles || !codes)
        return 0;
    // Corners come from the ordered box, so position 0 is the top left even after the first corner
    // was dragged past the second. GetCornerPoint returns the dragged corners themselves.
    const POINT positions[kHandleCount] = {
        {m_box.left, m_box.top},
        {m_box.right, m_box.bottom},
        PointOnEllipse(m_startAngle, 0),
        PointOnEllipse(m_endAngle, 0),
    };
    for (int i = 0; i < kHandleCount; ++i) {
        StoreHandle(handles, i, TransformPointToScreen(positions[i]));
        codes[i] = i == 0 ? kFirstHandleCode : kOtherHandleCode;
    }
    return kHandleCount;
}

POINT CQELEllipse::GetCornerPoint(int handle) const {
    switch (handle) {
    case 0:
        return TransformPointToScreen(m_firstCorner);
    case 1:
        return TransformPointToScreen(m_secondCorner);
    case 2:
        return TransformPointToScreen(PointOnEllipse(m_startAngle, 0));
    case 3:
        return TransformPointToScreen(PointOnEllipse(m_endAngle, 0));
    default:
        return POINT{0, 0};
    }
}

POINT CQELEllipse::GetHandlePoint(int handle, int* kind) const {
    if (kind)
        *kind = handle == 2 || handle == 3 ? kAngleKind : kCornerKind;
    if (handle == 3) {
        // Beyond the outline, so that it does not cover the start handle of
        // a full ellipse.
        return TransformPointToScreen(PointOnEllipse(m_endAngle, CQELRect::kHandleDistance));
    }
    return GetCornerPoint(handle);
}

int CQELEllipse::HitTestHandle(POINT& point, int tolerance, int* kind, int) {
    for (int tries = 0; tries < kHandleCount; ++tries) {
        // The search starts one below the last hit and wraps, so repeated clicks on overlapping
        // handles reach each in turn. After a hit on 3 the next call tries 2, 1, 0 and then 3.
        --m_lastHitHandle;
        if (m_lastHitHandle < 0 || m_lastHitHandle >= kHandleCount)
            m_lastHitHandle = kHandleCount - 1;
        const POINT handle = GetHandlePoint(m_lastHitHandle, kind);
        const long long x = handle.x;
        const long long y = handle.y;
        // The range is half open: with a handle at 100 and a tolerance of 4, 96 to 103 hit and 104
        // misses. The long long values keep the sums from overflowing.
        if (x - tolerance <= point.x && point.x < x + tolerance && y - tolerance <= point.y &&
            point.y < y + tolerance)
            return m_lastHitHandle;
    }
    // Each failed try has already written a kind, so a miss has to overwrite it.
    if (kind)
        *kind = -1;
    return -1;
}

int CQELEllipse::MoveHandle(int handle, POINT point, int) {
    // Angles are measured about the origin, the centre after Recenter.
    const POINT model = ScreenToModelPoint(point);
    const double angle = std::atan2(double(model.y), double(model.x));
    switch (handle) {
    case 0:
        m_firstCorner = model;
        // The opposite corner stays put, so the box centre leaves the origin until Recenter runs.
        RecalcBounds();
        break;
    case 1:
        m_secondCorner = model;
        RecalcBounds();
        break;
    case 2:
        // Lifting a negative end first makes one correction enough, as atan2 gives at most half a
        // turn. With the end at -5 and the start dragged to 2, the end becomes 1.28 and the start
        // -4.28, a sweep of 5.57. Without the lift the start would still lie above the end.
        if (m_endAngle < 0)
            m_endAngle += kFullTurn;
        m_startAngle = angle;
        if (m_startAngle > m_endAngle)
            m_startAngle -= kFullTurn;
        else if (m_endAngle - m_startAngle > kFullTurn)
            m_endAngle -= kFullTurn;
        break;
    case 3:
        // The mirror of the case above, with the start brought to 0 or below. With the start at
        // 0.5 and the end dragged to 3, the start drops to -5.78, the sweep of 8.78 exceeds a
        // turn, and the start returns to 0.5.
        if (m_startAngle > 0)
            m_startAngle -= kFullTurn;
        m_endAngle = angle;
        if (m_endAngle < m_startAngle)
            m_endAngle += kFullTurn;
        else if (m_endAngle - m_startAngle > kFullTurn)
            m_startAngle += kFullTurn;
        break;
    default:
        break;
    }
    return 1;
}

// ---- Size and centre ----------------------------------------------------------------

void CQELEllipse::RecalcBounds() {
    m_box.left = std::min(m_firstCorner.x, m_secondCorner.x);
    m_box.right = std::max(m_firstCorner.x, m_secondCorner.x);
    m_box.top = std::min(m_firstCorner.y, m_secondCorner.y);
    m_box.bottom = std::max(m_firstCorner.y, m_secondCorner.y);
    // Corners sharing a coordinate still give a box one unit wide: both at 7 make 7 to 8. The
    // corners themselves are not changed.
    if (m_box.left == m_box.right)
        m_box.right = Saturate((long long)m_box.left + 1);
    if (m_box.top == m_box.bottom)
        m_box.bottom = Saturate((long long)m_box.top + 1);
    m_width = Saturate((long long)m_box.right - m_box.left);
    m_height = Saturate((long long)m_box.bottom - m_box.top);
}

POINT CQELEllipse::Recenter() {
    RecalcBounds();
    const POINT centre{TruncateCoordinate(m_width * 0.5 + m_box.left),
                       TruncateCoordinate(m_height * 0.5 + m_box.top)};
    // Box and corners shift by the same amount, so the size stays valid. Corners (10, 20) and (30,
    // 60) become (-10, -20) and (10, 20), and the caller receives the old centre (20, 40) to place
    // the ellipse by.
    m_box.left = Saturate((long long)m_box.left - centre.x);
    m_box.right = Saturate((long long)m_box.right - centre.x);
    m_box.top = Saturate((long long)m_box.top - centre.y);
    m_box.bottom = Saturate((long long)m_box.bottom - centre.y);
    for (POINT* corner : {&m_firstCorner, &m_secondCorner}) {
        corner->x = Saturate((long long)corner->x - centre.x);
        corner->y = Saturate((long long)corner->y - centre.y);
    }
    return centre;
}

void CQELEllipse::SetSize(int width, int height) {
    m_firstCorner = {TruncateCoordinate(width * -0.5), TruncateCoordinate(height * -0.5)};
    // Adding the whole size to the first corner, rather than halving again, keeps odd sizes exact.
    m_secondCorner = {Saturate((long long)m_firstCorner.x + width),
                      Saturate((long long)m_firstCorner.y + height)};
    RecalcBounds();
}

// ---- Path measures --------------------------------------------------------------------

POINT CQELEllipse::GetStartPoint() const {
    // The box position is not added, so the result is relative to the centre.
    return POINT{TruncateCoordinate(std::cos(m_startAngle) * m_width * 0.5),
                 TruncateCoordinate(std::sin(m_startAngle) * m_height * 0.5)};
}

POINT CQELEllipse::GetEndPoint() const {
    return POINT{TruncateCoordinate(std::cos(m_endAngle) * m_width * 0.5),
                 TruncateCoordinate(std::sin(m_endAngle) * m_height * 0.5)};
}

int CQELEllipse::GetPathLength() const {
    // The length is the sweep in radians, so width and height do not affect it.
    return TruncateCoordinate(m_endAngle - m_startAngle);
}

int CQELEllipse::GetLengthToVertex(int index) const {
    // Both 0 and 360 are accepted; 361 gives -1.
    return index >= 0 && index <= 360 ? index : -1;
}

// ---- Kind table ------------------------------------------------------------------------

GeometryKindEntry EllipseGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindEllipse;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELEllipse);
    // The list reader fills the record into a 0 x 0 ellipse.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELEllipse(0, 0); };
    // Returns null when the source is not an ellipse; otherwise the caller receives a newly
    // allocated object, as with create.
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* ellipse = dynamic_cast<const CQELEllipse*>(&source);
        return ellipse ? new CQELEllipse(ellipse) : nullptr;
    };
    return entry;
}
