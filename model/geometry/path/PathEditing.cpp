// Drawing and editing a path's points: the editing view keeps the last
// point under the pointer (MoveHandle) and appends one at each click
// (AppendVertex); the caller has pushed the object's inverse transform, so
// device points come back as object coordinates.
#include "model/geometry/path/Path.h"

#include "model/core/Coordinates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The slope of a vertical line.
constexpr double kVerticalSlope = 9999999;
// Control points never sit closer to their joint than this.
constexpr int kMinControlDistance = 10;

// GDI's point types of a device path.
constexpr BYTE kCloseFigureBit = 0x1;
constexpr BYTE kTypeLineTo = 0x2;
constexpr BYTE kTypeBezierTo = 0x4;
constexpr BYTE kTypeMoveTo = 0x6;

bool IsVertexFlag(int flag) {
    return flag < CQELPath::kFirstSecondaryFlag;
}

bool IsFigureCornerMode(int mode) {
    return mode == CQELPath::kFlagEllipse || mode == CQELPath::kFlagRectangle;
}

bool IsCurveMode(int mode) {
    return mode == CQELPath::kFlagCurveJoint || mode == CQELPath::kFlagSegmentSeven;
}

bool IsMoveOrLine(int flag) {
    return flag == CQELPath::kFlagFigureStart || flag == CQELPath::kFlagLine;
}

// A segment that a complete figure or line ends on.
bool EndsCompleteSegment(int flag) {
    return IsMoveOrLine(flag) || IsFigureCornerMode(flag);
}

// Whether a device point lies strictly within the tolerance of another.
bool IsWithin(POINT device, POINT point, int tolerance) {
    const long long x = device.x;
    const long long y = device.y;
    return point.x - (long long)tolerance < x && x < point.x + (long long)tolerance &&
           point.y - (long long)tolerance < y && y < point.y + (long long)tolerance;
}

double Distance(POINT from, POINT to) {
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

// How far a joint's control points sit from it.
int ControlDistance(POINT a, POINT b, POINT c) {
    const double shorter = std::min(Distance(a, b), Distance(b, c));
    return std::max(kMinControlDistance, int(TruncateCoordinate(shorter / 3)));
}

double Slope(POINT from, POINT to) {
    if (to.x == from.x)
        return kVerticalSlope;
    return (double(to.y) - from.y) / (double(to.x) - from.x);
}

// The quarter turn in which p lies seen from o.
double QuadrantAngle(POINT p, POINT o) {
    const long long dx = (long long)p.x - o.x;
    const long long dy = (long long)p.y - o.y;
    if (dx < 0)
        return dy > 0 ? kPi / 2 : kPi;
    if (dx > 0)
        return dy < 0 ? 3 * kPi / 2 : 0;
    return dy < 0 ? kPi : 0;
}

double DirectionAngle(double slope, double quadrant) {
    double angle = std::atan(slope) + quadrant;
    if (slope < 0)
        angle += kPi / 2;
    return angle;
}

POINT PointAtAngle(POINT origin, double angle, int distance) {
    return POINT{
        TruncateCoordinate(origin.x + double(TruncateCoordinate(std::cos(angle) * distance))),
        TruncateCoordinate(origin.y + double(TruncateCoordinate(std::sin(angle) * distance)))};
}

} // namespace

// ---- Drawing ------------------------------------------------------------------

int CQELPath::AppendVertex(POINT point) {
    const int count = GetPointCount();
    const POINT model = ScreenToModelPoint(point);
    if (m_pendingPoints > 0) {
        int flag = kFlagLine;
        if (m_segmentMode == kFlagEllipse)
            flag = kFlagEllipseCorner;
        else if (m_segmentMode == kFlagRectangle)
            flag = kFlagRectangleCorner;
        else if (m_segmentMode == kFlagSegmentFour || m_segmentMode == kFlagCurveJoint)
            flag = kFlagControl;
        AddPoint(model, flag);
        --m_pendingPoints;
    } else {
        switch (m_segmentMode) {
        case kFlagFigureStart:
        case kFlagLine:
            AddPoint(model, m_segmentMode);
            break;
        case kFlagEllipse:
        case kFlagRectangle:
            AddPoint(model, m_segmentMode);
            m_pendingPoints = 1;
            break;
        case kFlagSegmentFour:
        case kFlagCurveJoint:
            AddPoint(model, kFlagCurveJoint);
            m_pendingPoints = 2;
            // The previous curve ended on the joint three points back.
            if (count >= 6)
                SmoothJoint(count - 3);
            break;
        default:
            break; // modes 2 and 7 append nothing
        }
    }
    RecalcBounds();
    return GetPointCount() - 1;
}

// Three placeholders stand for the curve back to the figure start; the SVG
// writer leaves out a curve whose end lies past the last point.
int CQELPath::ClosePath() {
    if (m_pendingPoints <= 0) {
        AddPoint(POINT{0, 0}, kFlagCurveJoint);
        AddPoint(POINT{0, 0}, kFlagControl);
        AddPoint(POINT{0, 0}, kFlagControl);
        m_pendingPoints = 3;
    }
    RecalcBounds();
    return GetPointCount();
}

int CQELPath::SetNextSegmentMode(int mode) {
    if (mode == m_segmentMode)
        return -1;
    int last = GetPointCount() - 1;
    if (last >= 0 && m_flags[last] >= kFirstSecondaryFlag) {
        while (last > 0 && m_flags[last] >= kFirstSecondaryFlag)
            --last;
        TruncatePoints(last + 1);
    }
    switch (mode) {
    case kFlagFigureStart:
    case kFlagLine:
    case kFlagSegmentFour:
    case kFlagRectangle:
    case kFlagCurveJoint:
    case kFlagSegmentSeven:
        m_segmentMode = mode;
        break;
    default:
        m_segmentMode = kFlagLine; // an ellipse only starts through SetSegmentMode
    }
    if (last > 0)
        m_flags[last] = mode;
    m_pendingPoints = 0;
    return last;
}

// Re-flags the segment that starts at the last fixed vertex while drawing;
// `target` is that vertex and `extra` says whether the point after it (the
// one under the pointer) becomes the segment's secondary point.
int CQELPath::SetSegmentMode(int mode) {
    if (GetPointCount() == 0)
        return SetNextSegmentMode(mode);
    const int last = GetPointCount() - 1;
    if (m_flags[last] == mode)
        return -1;
    const int current = m_segmentMode;
    auto flag = [this](int index) { return int(m_flags[index]); };
    int target = last;
    bool extra = false;

    if (current == kFlagLine) {
        if (last >= 1 && flag(last) == kFlagLine && IsMoveOrLine(flag(last - 1))) {
            if (last - 2 < 0 || !IsMoveOrLine(flag(last - 2)) ||
                flag(last - 1) == kFlagFigureStart || IsCurveMode(mode)) {
                target = last - 1;
                extra = mode != kFlagFigureStart;
            }
        }
    } else if (IsCurveMode(current)) {
        if (last >= 3 && flag(last - 1) == kFlagControl && flag(last - 2) == kFlagControl &&
            IsVertexFlag(flag(last - 3))) {
            if (last >= 4 && flag(last - 4) == kFlagControl) {
                target = last - 2;
                TruncatePoints(last - 1);
                extra = false;
            } else {
                target = last - 3;
                TruncatePoints(target + 2);
                extra = mode != kFlagFigureStart;
            }
        } else if (last >= 2 && flag(last - 1) == kFlagControl && IsVertexFlag(flag(last - 2))) {
            target = last - 2;
            TruncatePoints(target + 2);
            extra = mode != kFlagFigureStart;
        } else if (last >= 1 && flag(last) == kFlagControl && IsVertexFlag(flag(last - 1))) {
            if ((mode == kFlagFigureStart || IsFigureCornerMode(mode)) && last >= 3 &&
                flag(last - 2) == kFlagControl && flag(last - 3) == kFlagControl) {
                target = last;
                extra = false;
            } else {
                target = last - 1;
                extra = true;
            }
        }
    } else if (flag(last) >= kFirstSecondaryFlag) {
        target = last;
        while (target > 0 && flag(target) >= kFirstSecondaryFlag)
            --target;
        TruncatePoints(target + 2);
        extra = true;
    }
    // The point after the target exists in every case above; a path whose
    // only point is secondary (possible in a damaged file) has none.
    extra = extra && target + 1 < GetPointCount();

    if (IsFigureCornerMode(mode)) {
        m_flags[target] = mode;
        m_segmentMode = mode;
        if (extra) {
            m_flags[target + 1] = mode + kSecondaryFlagOffset;
            m_pendingPoints = 0;
            return target + 1;
        }
        m_pendingPoints = 1;
        return target;
    }
    if (mode == kFlagSegmentFour) {
        m_flags[target] = kFlagSegmentFour;
        m_segmentMode = kFlagSegmentFour;
        if (extra) {
            m_flags[target + 1] = kFlagSegmentFourPoint;
            m_pendingPoints = 1;
            return target + 1;
        }
        m_pendingPoints = 2;
        return target;
    }
    if (IsCurveMode(mode)) {
        // A curve from a figure's first point keeps the figure start.
        const int old = flag(target);
        m_flags[target] =
            old == kFlagFigureStart || IsFigureCornerMode(old) ? kFlagFigureStart : mode;
        m_segmentMode = mode;
        if (extra) {
            m_flags[target + 1] = kFlagControl;
            m_pendingPoints = 1;
            return target + 1;
        }
        m_pendingPoints = 2;
        return target;
    }
    const bool startsFigure = target == 0 || IsFigureCornerMode(current) ||
                              flag(target - 1) == kFlagEllipseCorner ||
                              flag(target - 1) == kFlagRectangleCorner;
    m_flags[target] = startsFigure ? kFlagFigureStart : mode;
    if (!extra)
        TruncatePoints(target + 1);
    m_pendingPoints = 0;
    m_segmentMode = kFlagLine;
    if (extra && mode == kFlagLine) {
        m_flags[target + 1] = kFlagLine;
        return target + 1;
    }
    return target;
}

int CQELPath::FinishDrawing() {
    const int count = GetPointCount();
    int last = count - 1;
    while (last >= 0) {
        const int flag = m_flags[last];
        if (flag == kFlagControl) {
            --last;
            continue;
        }
        if (flag == kFlagEllipse || flag == kFlagSegmentFour || flag == kFlagRectangle ||
            flag == kFlagCurveJoint) {
            const bool endsCurve = last >= 3 && m_flags[last - 1] == kFlagControl &&
                                   m_flags[last - 2] == kFlagControl &&
                                   IsVertexFlag(m_flags[last - 3]);
            const bool followsSegment = last >= 1 && EndsCompleteSegment(m_flags[last - 1]);
            if (endsCurve || followsSegment)
                break;
            --last;
            continue;
        }
        break;
    }
    if (last + 1 < count) {
        TruncatePoints(last + 1);
        RecalcBounds();
    }
    return GetPointCount();
}

// ---- Editing vertices -------------------------------------------------------------

int CQELPath::InsertVertex(int index, POINT point) {
    if (!IsPointIndex(index))
        return 0;
    InsertPoint(index, ScreenToModelPoint(point), kFlagLine);
    RecalcBounds();
    return index;
}

int CQELPath::InsertCurveSegment(int index, POINT first, POINT second, POINT third) {
    if (!IsPointIndex(index))
        return 0;
    while (index < GetPointCount() && m_flags[index] >= kFirstSecondaryFlag)
        ++index;
    InsertPoint(index, ScreenToModelPoint(first), kFlagCurveJoint);
    InsertPoint(index + 1, ScreenToModelPoint(second), kFlagControl);
    InsertPoint(index + 2, ScreenToModelPoint(third), kFlagControl);
    RecalcBounds();
    return index + 3;
}

// Each pass repeats the previous block (points 1 to n - 1 at first) through
// the top matrix, so that the path continues from its last point.
int CQELPath::ReplicatePoints(int copies) {
    const int count = GetPointCount();
    // An empty path has no block to repeat, and no number of copies below
    // zero makes one.
    if (count > 0 && copies > 0) {
        const long long block = count - 1;
        const long long size = block * ((long long)copies + 1) + 1;
        if (size > INT_MAX)
            return 0;
        m_points.SetSize(size);
        m_flags.SetSize(size);
        long long from = 1;
        long long to = count;
        for (int pass = 0; pass < copies; ++pass) {
            for (long long i = 0; i < block; ++i) {
                m_points[to + i] = TransformPoint(m_points[from + i]);
                m_flags[to + i] = m_flags[from + i];
            }
            from = to;
            to += block;
        }
    }
    RecalcBounds();
    return copies;
}

int CQELPath::MoveHandle(int index, POINT point, int moveNeighbours) {
    if (!IsPointIndex(index))
        return 0;
    const POINT model = ScreenToModelPoint(point);
    if (moveNeighbours) {
        const POINT old = m_points[index];
        const long long dx = (long long)model.x - old.x;
        const long long dy = (long long)model.y - old.y;
        auto moveBy = [this, dx, dy](int neighbour) {
            POINT& moved = m_points[neighbour];
            moved.x = LONG(std::clamp<long long>(moved.x + dx, INT_MIN, INT_MAX));
            moved.y = LONG(std::clamp<long long>(moved.y + dy, INT_MIN, INT_MAX));
        };
        const int flag = m_flags[index];
        if (flag == kFlagFigureStart || flag == kFlagSegmentSeven) {
            if (index + 1 < GetPointCount() && m_flags[index + 1] == kFlagControl)
                moveBy(index + 1);
        } else if (flag == kFlagLine) {
            if (index - 1 >= 0 && m_flags[index - 1] == kFlagControl)
                moveBy(index - 1);
        } else if (flag == kFlagCurveJoint) {
            SmoothJoint(index); // from the joint's old position
        }
    }
    m_points[index] = model;
    RecalcBounds();
    return 1;
}

// Deleting a control point removes its curve's control points but keeps the
// joint; deleting the joint removes it with its control points.
int CQELPath::DeleteVertex(int& index) {
    if (!IsPointIndex(index))
        return index;
    int first = index;
    while (first > 0 && m_flags[first] >= kFirstSecondaryFlag)
        --first;
    if (m_flags[first] == kFlagCurveJoint && index != first && first > 0) {
        const int before = m_flags[first - 1];
        if (EndsCompleteSegment(before) || before == kFlagControl)
            ++first;
    }
    int end = index + 1;
    while (end < GetPointCount() && m_flags[end] >= kFirstSecondaryFlag)
        ++end;
    m_points.RemoveAt(first, end - first);
    m_flags.RemoveAt(first, end - first);
    RecalcBounds();
    if (index > GetPointCount() - 1)
        index = GetPointCount() - 1;
    return index;
}

// ---- Hit tests ------------------------------------------------------------------------

// From the last point to the first; `skip` passes over the match of that
// number, so that repeated clicks reach a point hidden under another.
int CQELPath::HitTestHandle(POINT& point, int tolerance, int* kind, int skip) {
    int matches = 0;
    for (int i = GetPointCount() - 1; i >= 0; --i) {
        const POINT device = TransformPointToScreen(m_points[i]);
        if (!IsWithin(device, point, tolerance))
            continue;
        if (skip >= 0 && matches++ == skip)
            continue;
        if (kind) {
            const bool ofJoint = (i >= 1 && m_flags[i - 1] == kFlagCurveJoint) ||
                                 (i >= 2 && m_flags[i - 2] == kFlagCurveJoint);
            *kind = ofJoint ? kHitKindCurvePoint : 0;
        }
        point = device;
        return i;
    }
    if (kind)
        *kind = -1;
    return -1;
}

int CQELPath::IsNearVertex(POINT point, int index, int tolerance) {
    if (!IsPointIndex(index))
        return 0;
    return IsWithin(TransformPointToScreen(m_points[index]), point, tolerance) ? 1 : 0;
}

// ---- Curves ---------------------------------------------------------------------------

int CQELPath::SmoothJoint(int joint) {
    if (joint < 3 || joint + 3 >= GetPointCount())
        return 0;
    const POINT a = m_points[joint - 3];
    const POINT b = m_points[joint];
    const POINT c = m_points[joint + 3];
    const int distance = ControlDistance(a, b, c);
    const double slopeIn = Slope(a, b);
    const double slopeOut = Slope(b, c);
    double angleIn = DirectionAngle(slopeIn, QuadrantAngle(a, b));
    double angleOut = DirectionAngle(slopeOut, QuadrantAngle(c, b));
    double gap = std::fabs(angleIn - angleOut);
    double sign = 1;
    if (!(gap < 2 * kPi - gap)) {
        gap = 2 * kPi - gap;
        sign = -1;
    }
    const double turn = (kPi - gap) * 0.5 * sign;
    if (angleIn > angleOut) {
        angleIn += turn;
        angleOut -= turn;
    } else {
        angleIn -= turn;
        angleOut += turn;
    }
    m_points[joint - 1] = PointAtAngle(b, angleIn, distance);
    m_points[joint + 1] = PointAtAngle(b, angleOut, distance);
    return 1;
}

// The incoming points are stored as they come; the first replaces the
// path's last point (or starts an empty path).
void CQELPath::AppendGdiPath(const POINT* points, const BYTE* types, int count) {
    if (count < 0 || !points || !types)
        count = 0;
    const int start = std::max(GetPointCount() - 1, 0);
    const INT_PTR size = INT_PTR(start) + count;
    m_points.SetSize(size);
    m_flags.SetSize(size);
    bool closed = false;
    int i = 0;
    while (i < count) {
        const int slot = start + i;
        const BYTE type = types[i];
        switch (type) {
        case kTypeLineTo:
        case kTypeLineTo | kCloseFigureBit:
            m_points[slot] = points[i];
            m_flags[slot] = kFlagLine;
            closed = closed || (type & kCloseFigureBit);
            ++i;
            break;
        case kTypeBezierTo:
        case kTypeBezierTo | kCloseFigureBit:
            m_points[slot] = points[i];
            m_flags[slot] = kFlagControl;
            if (i + 1 < count) {
                m_points[slot + 1] = points[i + 1];
                m_flags[slot + 1] = kFlagControl;
            }
            if (i + 2 < count) {
                m_points[slot + 2] = points[i + 2];
                m_flags[slot + 2] = kFlagCurveJoint;
            }
            closed = closed || (type & kCloseFigureBit);
            i += 3;
            break;
        case kTypeMoveTo:
            m_points[slot] = points[i];
            m_flags[slot] = kFlagFigureStart;
            ++i;
            break;
        default:
            ++i; // nothing is written into that slot
        }
    }
    m_open = closed ? 0 : 1;
}
