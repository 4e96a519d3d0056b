// What the geometry of a page object covers once the object's transform is
// applied: its size and transform permissions, its bounding rectangles, hit
// tests, handles and vertex edits through the transform, the selection
// handle under the pointer, angle sectors and the ordering by centre.
#include "model/object/QELObject.h"

#include "model/components/QELAttribute.h"
#include "model/core/Coordinates.h"
#include "model/geometry/QELGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Serves both as the reach of the hit squares around handles and as the margin kept around a
// selection.
constexpr int kHandleSize = CQELObject::kMinHandleSize;
// Scales nearer 0 than this count as this when the handle frame divides by them.
constexpr double kSmallestFrameScale = 0.001;
// Stands in for the box of an object without geometry: 20 units each way, centred on the origin.
// The device bounds further down return an empty rectangle in that case instead.
constexpr RECT kNoGeometryRect = {-10, -10, 10, 10};

// Part codes of PickTransformHandle.
constexpr int kPartBody = 2;
// The codes are single bits, so a caller combines the parts it wants in partMask and gets one of
// them back, or 0 for a miss.
constexpr int kPartHandle = 4;
constexpr int kPartOuterCorner = 8;
constexpr int kPartOuterEdge = 16;
constexpr int kPartPivot = 32;

// Pushes an object block (or its inverse) for the lifetime of the guard.
class ScopedObjectTransform {
public:
    // The geometry's mapping calls work with whatever is on top of the transform stack, so the
    // guard has to be alive while they run. The inverse form is for bringing view points into the
    // object's coordinates, the forward form for measuring the object on the device.
    ScopedObjectTransform(const CTransformBlock& block, DWORD bits, bool inverse) {
        if (inverse)
            CQELMain::PushInverseObjectTransform(block, bits);
        else
            CQELMain::PushObjectTransform(block, bits);
    }
    // Pops on every way out of the scope, early returns included, and only after the return
    // expression has been evaluated.
    ~ScopedObjectTransform() { CQELMain::PopTransform(); }
    // A copied guard would pop a second time and unbalance the stack.
    ScopedObjectTransform(const ScopedObjectTransform&) = delete;
    ScopedObjectTransform& operator=(const ScopedObjectTransform&) = delete;
};

bool IsLayoutOnlyMode() {
    int mode = CQELMain::GetLayoutMode();
    return mode == kLayoutDesktopOnly || mode == kLayoutMobileOnly;
}

// Needs at least one point, since the first one seeds the rectangle. The right and bottom sides
// are the largest coordinates themselves, not one past them.
RECT BoundingRect(const POINT* points, int count) {
    RECT rect = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        rect.left = std::min(rect.left, points[i].x);
        rect.top = std::min(rect.top, points[i].y);
        rect.right = std::max(rect.right, points[i].x);
        rect.bottom = std::max(rect.bottom, points[i].y);
    }
    return rect;
}

// All four corners are mapped because a rotated or skewed box may have its extremes at any of
// them: a 100 by 100 square turned by 45 degrees is bounded by about 141 by 141.
RECT TransformedScreenBox(const RECT& box) {
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(box, corners);
    return BoundingRect(corners, 4);
}

// The top-left corner and size of the box's bounds on the device.
void MeasureScreenBox(const RECT& box, POINT& origin, int& width, int& height) {
    const RECT rect = TransformedScreenBox(box);
    origin = POINT{rect.left, rect.top};
    // The difference is taken in 64 bits, as two far apart 32-bit coordinates can differ by more
    // than an int holds.
    width = SaturateCoordinate(int64_t(rect.right) - rect.left);
    height = SaturateCoordinate(int64_t(rect.bottom) - rect.top);
}

// Dropping the sign keeps the margins pointing outwards for a mirrored object: -2 gives 2. A scale
// of 0 gives 0.001, so the division by it stays finite.
double FrameScale(double scale) {
    return std::max(std::fabs(scale), kSmallestFrameScale);
}

// The area is a square with its borders included, not a circle: with a tolerance of 5 a point 5
// across and 5 down still counts.
bool Within(POINT point, POINT centre, int tolerance) {
    return std::abs(point.x - centre.x) <= tolerance && std::abs(point.y - centre.y) <= tolerance;
}

bool InSpan(int value, int low, int high) {
    return value >= low && value <= high;
}

// Adds half the difference to the first point, which avoids summing two large coordinates. The
// half is truncated towards a, so 0 and 5 give 2 while 5 and 0 give 3.
POINT Midpoint(POINT a, POINT b) {
    return POINT{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
}

// The arguments point to array elements that are themselves object pointers. Null entries sort
// before objects and equal each other, which keeps the ordering consistent. The centres are
// compared, not subtracted, so that the result cannot overflow.
int CompareByCenter(const void* first, const void* second, bool horizontal) {
    const CQELObject* a = *static_cast<CQELObject* const*>(first);
    const CQELObject* b = *static_cast<CQELObject* const*>(second);
    if (!a || !b)
        return !a && b ? -1 : (a && !b ? 1 : 0);
    POINT centreA = a->GetCenter();
    POINT centreB = b->GetCenter();
    int valueA = horizontal ? centreA.x : centreA.y;
    int valueB = horizontal ? centreB.x : centreB.y;
    return valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
}

// Divides the full turn into count equal sectors, with sector 0 centred on angle 0. With 4 sectors
// the angle is shifted by 45 degrees: 50 becomes 95 and falls in sector 1, while -50 becomes -5,
// then 355, and falls in sector 3.
int SectorOf(double angle, int count) {
    if (count <= 0)
        return 0;
    constexpr double kFullTurn = 2 * std::numbers::pi;
    double shifted = std::fmod(angle + std::numbers::pi / count, kFullTurn);
    if (shifted < 0)
        shifted += kFullTurn;
    // A tiny negative angle plus a full turn can round to exactly a full turn, which would give
    // the sector count itself; the limit keeps the result a valid index.
    return std::min(int(count * shifted / kFullTurn), count - 1);
}

} // namespace

// ---- Geometry size and permissions ---------------------------------------------

RECT CQELObject::GetGeometryRect() const {
    return m_geometry ? m_geometry->GetBoundRect() : kNoGeometryRect;
}

int CQELObject::GetGeometryWidth() const {
    return m_geometry ? m_geometry->GetWidth() : 0;
}

int CQELObject::GetGeometryHeight() const {
    return m_geometry ? m_geometry->GetHeight() : 0;
}

// Negative sizes, as a drag past the opposite side yields, are taken by their absolute value; the
// call does not mirror the object.
void CQELObject::SetGeometrySize(int width, int height) {
    if (m_geometry)
        m_geometry->SetSize(std::abs(width), std::abs(height));
}

DWORD CQELObject::GetTransformFlags() const {
    return m_geometry ? m_geometry->GetTransformFlags() : 0;
}

// Outside the layout-only modes these are the plain flags. Within them CanRotate and CanSkew
// answer 0, so the rotation and skew bits are cleared, and the origin bit with them.
DWORD CQELObject::GetEffectiveTransformFlags() const {
    DWORD flags = GetTransformFlags();
    if (!IsLayoutOnlyMode())
        return flags;
    if (!CanRotate())
        flags &= ~kTransformRotation;
    if (!CanSkew())
        flags &= ~kTransformSkew;
    // The origin bit survives only while rotation or skew is left.
    if (!(flags & (kTransformRotation | kTransformSkew)))
        flags &= ~kTransformOrigin;
    return flags;
}

int CQELObject::CanRotate() const {
    return m_geometry && !IsLayoutOnlyMode() ? m_geometry->CanRotate() : 0;
}

// Answered by the geometry's CanResize; the geometry's own CanSkew is what CanStretch and
// CanEditSize ask.
int CQELObject::CanSkew() const {
    return m_geometry && !IsLayoutOnlyMode() ? m_geometry->CanResize() : 0;
}

int CQELObject::CanStretch() const {
    return m_geometry && !IsLayoutOnlyMode() ? m_geometry->CanSkew() : 0;
}

int CQELObject::CanEditSize() const {
    // The geometry answers the size question in the same slot as stretching.
    return m_geometry && !IsLayoutOnlyMode() ? m_geometry->CanSkew() : 0;
}

int CQELObject::GetRenderMode() const {
    return m_geometry && !IsLayoutOnlyMode() ? m_geometry->GetRenderMode() : 1;
}

// In a layout-only mode the answer is 1 for every object, even one without geometry, since the
// mode is tested first.
int CQELObject::IsClickControl() const {
    if (IsLayoutOnlyMode())
        return 1;
    return m_geometry ? m_geometry->IsClickControl() : 0;
}

int CQELObject::IsShadingOpaque() const {
    return m_shading ? m_shading->IsOpaque() : 0;
}

// ---- Bounds ----------------------------------------------------------------------

RECT CQELObject::GetBoundRect(DWORD mask) const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    // The mask can only remove bits from the geometry's flags, never add any, so a caller can
    // measure the object with, say, its rotation left out.
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags() & mask, false);
    return m_geometry->GetDeviceBoundRect();
}

RECT CQELObject::GetPageBoundRect(DWORD mask) const {
    return GetBoundRect(mask);
}

// Includes the stroke, unlike GetBoundRect. The bound width and height and the selection rectangle
// are built on this one, whereas GetCenter uses the box without stroke.
RECT CQELObject::GetStrokeBoundRect(DWORD mask) const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags() & mask, false);
    return m_geometry->GetDeviceStrokeBoundRect();
}

RECT CQELObject::GetFullStrokeBoundRect(DWORD mask) const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags() & mask, false);
    return m_geometry->GetDevicePlacedStrokeBoundRect();
}

// Half the width is added to the left side, in 64 bits: 10 and 21 give 10 + 5 = 15. Without
// geometry the bounds are empty and the centre is 0, 0.
POINT CQELObject::GetCenter(DWORD mask) const {
    RECT rect = GetBoundRect(mask);
    return POINT{SaturateCoordinate(rect.left + (int64_t(rect.right) - rect.left) / 2),
                 SaturateCoordinate(rect.top + (int64_t(rect.bottom) - rect.top) / 2)};
}

int CQELObject::GetBoundWidth() const {
    RECT rect = GetStrokeBoundRect();
    return SaturateCoordinate(int64_t(rect.right) - rect.left);
}

int CQELObject::GetBoundHeight() const {
    RECT rect = GetStrokeBoundRect();
    return SaturateCoordinate(int64_t(rect.bottom) - rect.top);
}

// The corners come from the untransformed box and are mapped one by one, so they follow a
// rotation, where the bounding rectangles only enclose it.
void CQELObject::GetCornerPoints(POINT corners[4], DWORD mask) const {
    if (!m_geometry) {
        std::fill(corners, corners + 4, POINT{0, 0});
        return;
    }
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags() & mask, false);
    TransformRectToScreenPoly(m_geometry->GetNormalBoundRect(), corners);
}

RECT CQELObject::GetPenBoundRect() const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    RECT rect = m_geometry->GetTransformedBoundRect();
    int lineWidth = m_geometry->GetStrokeWidth();
    // The full stroke width is added on each side after the transform, so it is not scaled with
    // the object: a width of 4 makes the rectangle 8 wider and 8 higher.
    InflateRect(&rect, lineWidth, lineWidth);
    return rect;
}

RECT CQELObject::GetOutlineBoundRect() const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->GetPlacedStrokeBoundRect();
}

RECT CQELObject::GetSelectionRect(bool includeOrigin) const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    RECT rect = GetStrokeBoundRect();
    // Even a hairline gets a handle's size of room around it; a stroke thicker than that widens
    // the margin further.
    int margin = std::max(m_geometry->GetStrokeWidth(), kHandleSize);
    InflateRect(&rect, margin, margin);
    // The pivot can lie far outside the object, so the rectangle is stretched until it reaches it.
    if (includeOrigin) {
        POINT pivot = GetOriginPoint();
        rect.left = std::min(rect.left, pivot.x);
        rect.top = std::min(rect.top, pivot.y);
        rect.right = std::max(rect.right, pivot.x);
        rect.bottom = std::max(rect.bottom, pivot.y);
    }
    return rect;
}

// Fills the corners of the box and the outer corners around them, and returns a rectangle that
// encloses all eight points. Without geometry everything is zero.
RECT CQELObject::GetHandleFrame(POINT corners[4], POINT outerCorners[4]) const {
    if (!m_geometry) {
        std::fill(corners, corners + 4, POINT{0, 0});
        std::fill(outerCorners, outerCorners + 4, POINT{0, 0});
        return RECT{0, 0, 0, 0};
    }
    const CTransformBlock& block = GetLayoutTransform();
    ScopedObjectTransform transform(block, GetTransformFlags(), false);
    RECT box = m_geometry->GetNormalBoundRect();
    TransformRectToScreenPoly(box, corners);
    // The outer corners stand a handle's size outside the box on screen, on
    // every side, also for a mirrored object.
    double marginX = kHandleSize / FrameScale(block.scx);
    // Dividing by the scale cancels the object's own scaling: at scale 2 the margin is half a
    // handle size in object units and a whole one once the transform is applied.
    double marginY = kHandleSize / FrameScale(block.scy);
    const double outer[4][2] = {{box.left - marginX, box.top - marginY},
                                {box.right + marginX, box.top - marginY},
                                {box.right + marginX, box.bottom + marginY},
                                {box.left - marginX, box.bottom + marginY}};
    for (int i = 0; i < 4; ++i) {
        double x;
        double y;
        // Mapped as doubles because the margins are usually fractional; truncation happens only on
        // the finished device position.
        TransformXYToScreenD(outer[i][0], outer[i][1], x, y);
        outerCorners[i] = POINT{LONG(x), LONG(y)};
    }
    POINT all[8];
    std::copy(corners, corners + 4, all);
    std::copy(outerCorners, outerCorners + 4, all + 4);
    return BoundingRect(all, 8);
}

// The outputs are cleared before the geometry is tested, so that an object without one reports an
// empty box and not the caller's old values.
void CQELObject::GetRenderScale(POINT& origin, int& width, int& height) const {
    origin = POINT{0, 0};
    width = height = 0;
    if (!m_geometry)
        return;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    MeasureScreenBox(m_geometry->GetNormalBoundRect(), origin, width, height);
}

void CQELObject::GetRenderStrokeBox(POINT& origin, int& width, int& height) const {
    origin = POINT{0, 0};
    width = height = 0;
    if (!m_geometry)
        return;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    MeasureScreenBox(m_geometry->GetStrokeBoundRect(), origin, width, height);
}

// Measures the box with and without stroke on the device, then derives how many pixels a rendering
// of the object needs. The factors stay at their defaults unless the object's top group is marked
// for rendering again.
void CQELObject::GetRenderScaleFactors(RenderScaleFactors& factors, bool drawing) const {
    factors = RenderScaleFactors();
    if (!m_geometry)
        return;
    RECT box = m_geometry->GetNormalBoundRect();
    double topLeft[2];
    double topRight[2];
    double bottomLeft[2];
    {
        // While the object draws, the top matrix already holds its transform
        // composed onto those of its groups; its own transform alone would
        // place a group's member as if it stood on the page by itself.
        if (drawing)
            CQELMain::PushTransform();
        else
            CQELMain::PushObjectTransform(GetLayoutTransform(), GetTransformFlags());
        MeasureScreenBox(box, factors.origin, factors.width, factors.height);
        MeasureScreenBox(m_geometry->GetStrokeBoundRect(), factors.strokeOrigin,
                         factors.strokeWidth, factors.strokeHeight);
        // Three corners are enough, as the two edges that meet at the top left give the horizontal
        // and vertical scale.
        TransformXYToScreenD(box.left, box.top, topLeft[0], topLeft[1]);
        TransformXYToScreenD(box.right, box.top, topRight[0], topRight[1]);
        TransformXYToScreenD(box.left, box.bottom, bottomLeft[0], bottomLeft[1]);
        CQELMain::PopTransform();
    }
    const int width = SaturateCoordinate(int64_t(box.right) - box.left);
    const int height = SaturateCoordinate(int64_t(box.bottom) - box.top);
    const CQELObject* top = const_cast<CQELObject*>(this)->GetTopGroupObject();
    // The picture keeps the size of the untransformed box here, whatever scale the object is shown
    // at.
    if (!top || !top->m_reRender) {
        factors.pixelWidth = width;
        factors.pixelHeight = height;
        return;
    }
    // Edge lengths are used because, unlike the bounding box, they do not change with rotation. A
    // box 100 wide whose top edge maps to a length of 250 gets a factor of 2.5.
    double topEdge = std::hypot(topRight[0] - topLeft[0], topRight[1] - topLeft[1]);
    double leftEdge = std::hypot(bottomLeft[0] - topLeft[0], bottomLeft[1] - topLeft[1]);
    factors.factorX = width != 0 ? topEdge / width : 1;
    factors.factorY = height != 0 ? leftEdge / height : 1;
    // Rounds to the nearest pixel with a slight upward bias: 250.6 becomes 251.101 and is cut to
    // 251, and 250.4995 also ends up at 251.
    factors.pixelWidth = TruncateCoordinate(width * factors.factorX + 0.501);
    factors.pixelHeight = TruncateCoordinate(height * factors.factorY + 0.501);
}

// ---- Point mapping, hit tests and handles ------------------------------------------

int CQELObject::HitTest(POINT viewPoint) const {
    if (!m_geometry)
        return -1;
    // The inverse is pushed here because a view point has to be brought into the object's
    // coordinates, and the geometry receives it unmapped.
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
    return m_geometry->HitTestCell(viewPoint);
}

// The caller picks the transform bits itself, so this also works for an object without geometry.
POINT CQELObject::MapViewPoint(POINT viewPoint, DWORD bits) const {
    ScopedObjectTransform transform(GetLayoutTransform(), bits, true);
    return ScreenToModelPoint(viewPoint);
}

RECT CQELObject::GetEntryRect(int entry, int item) const {
    if (!m_geometry)
        return RECT{0, 0, 0, 0};
    // The geometry maps its rectangle to the view: the forward transform.
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->GetEntryRect(entry, item);
}

RECT CQELObject::HitTestEntry(POINT viewPoint, int& entry, int& item) const {
    RECT rect{0, 0, 0, 0};
    // The outputs are set before the geometry is asked, so a miss or an absent geometry reads as
    // entry -1, item 0 and an empty rectangle.
    entry = -1;
    item = 0;
    if (!m_geometry)
        return rect;
    // The entries' rectangles are mapped to the view and met there.
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    m_geometry->HitTestEntry(rect, viewPoint.x, viewPoint.y, entry, item);
    return rect;
}

// Handles are met in device coordinates, hence the forward transform. That keeps their hit area
// the same size on screen at any scale of the object. The kind pointer may be null.
int CQELObject::HitTestHandle(POINT& point, int* kind, int skip) {
    if (!m_geometry) {
        if (kind)
            *kind = -1;
        return -1;
    }
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->HitTestHandle(point, kHandleSize, kind, skip);
}

int CQELObject::IsNearVertex(int index, POINT point, int tolerance) const {
    if (!m_geometry)
        return 0;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    // A tolerance of 0 or less selects the standard handle size.
    return m_geometry->IsNearVertex(point, index, tolerance > 0 ? tolerance : kHandleSize);
}

// A deleted object never counts as inside, so a selection rectangle passes over it.
int CQELObject::IsInsideRect(const RECT& rect) const {
    if (!m_geometry || m_deleted)
        return 0;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->IsInsideDeviceRect(rect) ? 1 : 0;
}

// A negative index stands for the origin, which is available without geometry too.
POINT CQELObject::GetHandlePoint(int index) const {
    if (index < 0)
        return GetOriginPoint();
    if (!m_geometry)
        return POINT{0, 0};
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->GetCornerPoint(index);
}

POINT CQELObject::GetHandlePointKind(int index, int* kind) const {
    if (!m_geometry) {
        if (kind)
            *kind = -1;
        return POINT{0, 0};
    }
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), false);
    return m_geometry->GetHandlePoint(index, kind);
}

int CQELObject::AppendVertex(POINT viewPoint) {
    if (!m_geometry)
        return -1;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
    return m_geometry->AppendVertex(viewPoint);
}

int CQELObject::InsertVertex(int index, POINT viewPoint) {
    if (!m_geometry)
        return -1;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
    return m_geometry->InsertVertex(index, viewPoint);
}

int CQELObject::InsertCurveSegment(int index, POINT first, POINT second, POINT third) {
    if (!m_geometry)
        return -1;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
    return m_geometry->InsertCurveSegment(index, first, second, third);
}

// The edits go through the inverse transform, like AppendVertex and the insert calls, since
// vertices are stored in object coordinates while the pointer is given in view units.
int CQELObject::MoveHandle(int index, POINT viewPoint, int moveNeighbours) {
    if (!m_geometry)
        return -1;
    ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
    return m_geometry->MoveHandle(index, viewPoint, moveNeighbours);
}

// The joint is kept in the object's own coordinates and therefore follows later moves, turns and
// scaling of the object.
void CQELObject::SetJointFromViewPoint(double x, double y) {
    CTransformBlock& block = GetLayoutTransform();
    ScopedObjectTransform transform(block, GetTransformFlags(), true);
    double jointX;
    double jointY;
    ScreenToModelXY(x, y, jointX, jointY);
    block.jtx = jointX;
    block.jty = jointY;
}

bool CQELObject::IsOnJoint(POINT viewPoint) const {
    const CTransformBlock& block = GetLayoutTransform();
    POINT point;
    {
        ScopedObjectTransform transform(block, GetTransformFlags(), true);
        point = ScreenToModelPoint(viewPoint);
    }
    // The comparison takes place in object coordinates, so the reach on screen grows and shrinks
    // with the object's scale.
    const int t = kHandleSize;
    return block.jtx - t < point.x && point.x <= block.jtx + t && block.jty - t < point.y &&
           point.y < block.jty + t;
}

bool CQELObject::IsOnOrigin(POINT viewPoint) const {
    const CTransformBlock& block = GetLayoutTransform();
    // Only the view and the position are undone, because the pivot is not moved by the object's
    // rotation or scale. View x 250 with offset 50, view scale 2 and pox 30 gives 100 - 30 = 70,
    // which is compared with orx.
    int x = int((viewPoint.x - Thread().viewOffsetX) / Thread().viewScaleX - block.pox);
    int y = int((viewPoint.y - Thread().viewOffsetY) / Thread().viewScaleY - block.poy);
    const int t = kHandleSize;
    return block.orx - t < x && x <= block.orx + t && block.ory - t < y && y < block.ory + t;
}

// Tests a group's member against its selection rectangle in the owner's coordinates, and other
// objects against the plain box in their own.
bool CQELObject::IsPointInBox(POINT viewPoint, int tolerance) const {
    if (!m_geometry)
        return false;
    const CQELGeometry* group = m_enclosingGroup;
    const CQELObject* owner = group ? group->GetOwnerObject() : nullptr;
    if (owner && owner != this) {
        // A member is placed relative to its owner: the point goes into the
        // owner's coordinates and back into view units there, where the
        // member's selection rectangle lies.
        POINT local;
        {
            ScopedObjectTransform transform(owner->GetLayoutTransform(), owner->GetTransformFlags(),
                                            true);
            local = ScreenToModelPoint(viewPoint);
        }
        // Only the view's scale and offset are applied again, without the owner's transform, to
        // match the units of the selection rectangle.
        double x = local.x * Thread().viewScaleX + Thread().viewOffsetX;
        double y = local.y * Thread().viewScaleY + Thread().viewOffsetY;
        // This rectangle brings its own margin, so the tolerance is not used for members. The
        // pivot is left out, as it would stretch the area beyond the object.
        RECT rect = GetSelectionRect(false);
        return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
    }
    POINT point;
    {
        ScopedObjectTransform transform(GetLayoutTransform(), GetTransformFlags(), true);
        point = ScreenToModelPoint(viewPoint);
    }
    // The point is already in object coordinates, so a rotated object is tested against its true
    // box and not its bounds; the tolerance is in object units as well.
    RECT box = m_geometry->GetNormalBoundRect();
    return InSpan(point.x, box.left - tolerance, box.right + tolerance) &&
           InSpan(point.y, box.top - tolerance, box.bottom + tolerance);
}

int CQELObject::ReplicateGeometry(double x, double y, int count) {
    if (!m_geometry)
        return 0;
    // Starts from the identity, not from the object's transform: the matrix on the stack describes
    // the replication step alone, and ReplicatePoints runs while it is there.
    PushIdentity();
    Translate(x, y);
    int result = m_geometry->ReplicatePoints(count);
    PopTransform();
    return result;
}

int CQELObject::ScaleReplicate(double x, double y, int count) {
    if (!m_geometry)
        return 0;
    const CTransformBlock& block = GetLayoutTransform();
    PushIdentity();
    Scale(x, y);
    Translate(block.orx, block.ory);
    int result = m_geometry->ReplicatePoints(count);
    PopTransform();
    return result;
}

int CQELObject::RotateReplicate(double angle, int count) {
    if (!m_geometry)
        return 0;
    const CTransformBlock& block = GetLayoutTransform();
    PushIdentity();
    // The opposite translations around the rotation make the turn happen about the object's origin
    // and not about the coordinate zero.
    Translate(block.orx, block.ory);
    CQELMain::Rotate(angle);
    Translate(-block.orx, -block.ory);
    int result = m_geometry->ReplicatePoints(count);
    PopTransform();
    return result;
}

// Tests the parts from the most specific to the body and returns the first hit. Corners have index
// 0 to 3 and edge midpoints 4 to 7, where 4 + i lies between corner i and the next one. The pivot,
// the body and a miss leave the index at -1.
int CQELObject::PickTransformHandle(POINT viewPoint, DWORD partMask, int* index) {
    if (index)
        *index = -1;
    if (!m_geometry)
        return 0;
    auto setIndex = [index](int value) {
        if (index)
            *index = value;
    };
    const int t = kHandleSize;
    POINT c[4];
    POINT o[4];
    GetHandleFrame(c, o);
    POINT m[4];
    POINT om[4];
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the ring, so that the last midpoint lies between corner 3 and
        // corner 0.
        m[i] = Midpoint(c[i], c[(i + 1) % 4]);
        om[i] = Midpoint(o[i], o[(i + 1) % 4]);
    }
    int scaledWidth = GetScaledWidth();
    int scaledHeight = GetScaledHeight();
    const POINT& p = viewPoint;

    if (partMask & kPartPivot) {
        const CTransformBlock& block = GetLayoutTransform();
        // The reverse of the calculation in IsOnOrigin: orx 70 and pox 30 with view scale 2 and
        // offset 50 give 250.
        POINT pivot{LONG((block.orx + block.pox) * Thread().viewScaleX + Thread().viewOffsetX),
                    LONG((block.ory + block.poy) * Thread().viewScaleY + Thread().viewOffsetY)};
        // The pivot can be picked only if the object exceeds three handle sizes in at least one
        // direction; on a smaller one it would get in the way of the handles and the body.
        if ((scaledWidth > 3 * t || scaledHeight > 3 * t) && Within(p, pivot, t))
            return kPartPivot;
    }

    // Both directions must exceed two handle sizes, so a long thin object still counts as small.
    bool large = scaledWidth > 2 * t && scaledHeight > 2 * t;
    if (!large) {
        // Small objects: the handles stand outside the box so that they do
        // not cover it.
        if (partMask & kPartHandle) {
            // Each square touches its corner and extends away from the box only, so the inside of
            // a small object stays free for dragging.
            const struct {
                int xLow, xHigh, yLow, yHigh;
            } corners[4] = {{c[0].x - t, c[0].x, c[0].y - t, c[0].y},
                            {c[1].x, c[1].x + t, c[1].y - t, c[1].y},
                            {c[2].x, c[2].x + t, c[2].y, c[2].y + t},
                            {c[3].x - t, c[3].x, c[3].y, c[3].y + t}};
            for (int i = 0; i < 4; ++i) {
                if (InSpan(p.x, corners[i].xLow, corners[i].xHigh) &&
                    InSpan(p.y, corners[i].yLow, corners[i].yHigh)) {
                    setIndex(i);
                    return kPartHandle;
                }
            }
            // At most one direction can be long here. A wide object offers its top and bottom
            // midpoints, 4 and 6, a tall one its right and left midpoints, 5 and 7; where neither
            // is long there is no room for midpoints.
            if (scaledWidth > 2 * t) {
                if (InSpan(p.x, m[0].x - t, m[0].x + t) && InSpan(p.y, m[0].y - t, m[0].y)) {
                    setIndex(4);
                    return kPartHandle;
                }
                if (InSpan(p.x, m[2].x - t, m[2].x + t) && InSpan(p.y, m[2].y, m[2].y + t)) {
                    setIndex(6);
                    return kPartHandle;
                }
            } else if (scaledHeight > 2 * t) {
                if (InSpan(p.x, m[1].x, m[1].x + t) && InSpan(p.y, m[1].y - t, m[1].y + t)) {
                    setIndex(5);
                    return kPartHandle;
                }
                if (InSpan(p.x, m[3].x - t, m[3].x) && InSpan(p.y, m[3].y - t, m[3].y + t)) {
                    setIndex(7);
                    return kPartHandle;
                }
            }
        }
        // Comes before the full-size handle squares below, which reach into the box and would
        // otherwise swallow most clicks on a small object.
        if ((partMask & kPartBody) && IsPointInBox(p, 0))
            return kPartBody;
    }

    if (partMask & kPartHandle) {
        for (int i = 0; i < 4; ++i) {
            // Corner and midpoint are tested in turn around the box, so where two squares overlap
            // the earlier one wins: corner 0, midpoint 0, corner 1 and so on.
            if (Within(p, c[i], t)) {
                setIndex(i);
                return kPartHandle;
            }
            if (Within(p, m[i], t)) {
                setIndex(i + 4);
                return kPartHandle;
            }
        }
    }
    // The outer parts come after the inner handles, which win wherever the two sets overlap.
    if (partMask & kPartOuterCorner) {
        for (int i = 0; i < 4; ++i) {
            if (Within(p, o[i], t)) {
                setIndex(i);
                return kPartOuterCorner;
            }
        }
    }
    if (partMask & kPartOuterEdge) {
        for (int i = 0; i < 4; ++i) {
            if (Within(p, om[i], t)) {
                setIndex(i + 4);
                return kPartOuterEdge;
            }
        }
    }
    // For a large object the body comes last, because the inner halves of the handle squares lie
    // over it.
    if (large && (partMask & kPartBody) && IsPointInBox(p, 0))
        return kPartBody;
    return 0;
}

int CQELObject::GetAngleSector(int x, int y, int count, bool aroundOrigin) const {
    if (count <= 0)
        return 0;
    double centreX;
    double centreY;
    if (aroundOrigin) {
        GetOriginViewPoint(centreX, centreY);
    } else {
        POINT centre = GetCenter();
        centreX = centre.x;
        centreY = centre.y;
    }
    // With y growing downwards the angle runs clockwise on screen: for 4 sectors, 0 is to the
    // right of the centre and 1 is below it.
    return SectorOf(std::atan2(y - centreY, x - centreX), count);
}

// Uses the stored angle in radians, so a rotation is assigned to the nearest of count evenly
// spaced directions.
int CQELObject::GetRotationSector(int count) const {
    return SectorOf(GetLayoutTransform().rot, count);
}

// Has the signature that qsort expects, for arrays of object pointers; objects with equal centres
// compare as 0, and qsort does not promise to keep their order.
int CompareByCenterX(const void* first, const void* second) {
    return CompareByCenter(first, second, true);
}

int CompareByCenterY(const void* first, const void* second) {
    return CompareByCenter(first, second, false);
}
