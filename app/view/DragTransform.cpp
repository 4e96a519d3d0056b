/*
 * Works out, without touching an object, what a drag makes of the values in its snapshot.
 * ApplyDragResult copies the start values into the result and lets the routine for the hit kind
 * replace those the drag changes and write the label. Scaling measures the mouse from an anchor
 * corner and then either changes the scale factors or the geometry size, depending on the render
 * mode. Angles are snapped in degrees but stored in radians.
 */
#include "app/view/DragTransform.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.2958;
constexpr double kRadiansPerDegree = 0.0174533;
constexpr double kMinimumExtent = 0.01;
constexpr double kMinimumScale = 0.0001;

bool IsCornerHandle(int handle) {
    return handle >= 0 && handle < 4;
}

// The handle's edges that move: x for corners and the right and left
// edges, y for corners and the top and bottom edges.
bool MovesX(int handle) {
    return IsCornerHandle(handle) || handle == 5 || handle == 7;
}

bool MovesY(int handle) {
    return IsCornerHandle(handle) || handle == 4 || handle == 6;
}

// The corner diagonal to the anchor: its distance from the anchor is the
// start extent the mouse distance is measured against.
int FarCornerOf(int anchor) {
    return (anchor + 2) % kCornerCount;
}

double NonZeroExtent(double extent) {
    return (extent > -kMinimumExtent && extent < kMinimumExtent) ? kMinimumExtent : extent;
}

// Unlike NonZeroExtent this keeps the sign: -0.00005 gives -0.0001, and 0 gives 0.0001.
double NonZeroScale(double scale) {
    if (std::fabs(scale) >= kMinimumScale)
        return scale;
    return scale < 0 ? -kMinimumScale : kMinimumScale;
}

// The relative changes of both axes with the aspect rule applied.
void ApplyAspect(int handle, bool keep, double& relativeX, double& relativeY) {
    if (!keep)
        return;
    if (IsCornerHandle(handle)) {
        // The comparison is signed, so changes of 0.5 and -2 both become 0.5. An edge handle has
        // one moving axis, and the other simply copies it.
        const double larger = relativeX >= relativeY ? relativeX : relativeY;
        relativeX = relativeY = larger;
    } else if (MovesX(handle)) {
        relativeY = relativeX;
    } else {
        relativeX = relativeY;
    }
}

// One mouse point measured from the anchor: the start extent, the present distance and their
// ratio. The ratio stays 1 on an axis the handle does not move, which leaves that axis unchanged.
struct ScaleMeasure {
    double relativeX = 1;
    double relativeY = 1;
    double extentX = 0;
    double extentY = 0;
    double distanceX = 0;
    double distanceY = 0;
};

// For handle 2 the anchor is corner 0 and the far corner is 2. With these at (0, 0) and (200,
// 100), a mouse at (300, 50) gives the ratios 1.5 and 0.5.
ScaleMeasure MeasureScale(const DragSnapshot& start, DragPoint mouseInFrame) {
    const int anchor = AnchorCornerOf(start.handle);
    const DragPoint& anchorPoint = start.frameCorners[anchor];
    const DragPoint& far = start.frameCorners[FarCornerOf(anchor)];
    ScaleMeasure measure;
    measure.extentX = NonZeroExtent(far.x - anchorPoint.x);
    measure.extentY = NonZeroExtent(far.y - anchorPoint.y);
    measure.distanceX = mouseInFrame.x - anchorPoint.x;
    measure.distanceY = mouseInFrame.y - anchorPoint.y;
    if (MovesX(start.handle))
        measure.relativeX = measure.distanceX / measure.extentX;
    if (MovesY(start.handle))
        measure.relativeY = measure.distanceY / measure.extentY;
    return measure;
}

void ScaleByFactors(const DragSnapshot& start, const DragModifiers& modifiers,
                    const ScaleMeasure& measure, DragResult& result) {
    double newX = start.scale.x * measure.relativeX;
    double newY = start.scale.y * measure.relativeY;
    if (KeepsAspect(start.handle, modifiers.ctrl)) {
        // The change compared is the new factor over the start factor; a
        // start factor of 0 has no change to pass on.
        double relativeX = start.scale.x != 0 ? newX / start.scale.x : 1;
        double relativeY = start.scale.y != 0 ? newY / start.scale.y : 1;
        ApplyAspect(start.handle, true, relativeX, relativeY);
        if (start.scale.x != 0)
            newX = start.scale.x * relativeX;
        if (start.scale.y != 0)
            newY = start.scale.y * relativeY;
    }
    result.scale = {newX, newY};
    // Text follows the x factor alone: going from scale 2 to 3 turns a text scale of 1 into 1.5.
    // With a start factor of 0 the text scale copied from the snapshot stays.
    if (start.scale.x != 0)
        result.textScale = start.textScale * newX / start.scale.x;
}

void SizeGeometry(const DragSnapshot& start, const DragModifiers& modifiers,
                  const ScaleMeasure& measure, DragResult& result) {
    const double scaleX = NonZeroScale(start.scale.x);
    const double scaleY = NonZeroScale(start.scale.y);
    // Signed sizes along the handle's side of the anchor; a negative one
    // means the mouse crossed the anchor and the object flips.
    const double sideX = measure.extentX < 0 ? -1 : 1;
    const double sideY = measure.extentY < 0 ? -1 : 1;
    // Distances in the frame include the start scale, so they are divided by its absolute value to
    // get a geometry size; an axis that does not move keeps its start size.
    double width =
        MovesX(start.handle) ? sideX * measure.distanceX / std::fabs(scaleX) : start.geometryWidth;
    double height =
        MovesY(start.handle) ? sideY * measure.distanceY / std::fabs(scaleY) : start.geometryHeight;
    double relativeX = start.geometryWidth != 0 ? width / start.geometryWidth : 1;
    double relativeY = start.geometryHeight != 0 ? height / start.geometryHeight : 1;
    ApplyAspect(start.handle, KeepsAspect(start.handle, modifiers.ctrl), relativeX, relativeY);
    width = start.geometryWidth * relativeX;
    height = start.geometryHeight * relativeY;
    result.geometrySized = true;
    result.geometryWidth = int(std::lround(std::fabs(width)));
    result.geometryHeight = int(std::lround(std::fabs(height)));
    result.scale = {width < 0 ? -start.scale.x : start.scale.x,
                    height < 0 ? -start.scale.y : start.scale.y};
}

void DragScale(const DragSnapshot& start, DragPoint mouseInFrame, const DragModifiers& modifiers,
               DragResult& result) {
    result.anchorCorner = AnchorCornerOf(start.handle);
    const ScaleMeasure measure = MeasureScale(start, mouseInFrame);
    // Render mode 1 scales, and mode 2 does so only while alt is held; otherwise the geometry
    // itself is resized.
    const bool scales = start.renderMode == 1 || (start.renderMode == 2 && modifiers.alt);
    if (scales)
        ScaleByFactors(start, modifiers, measure, result);
    else
        SizeGeometry(start, modifiers, measure, result);
    // The label shows the change in width and height, not the new size: going from 200 to 300
    // shows 100. Absolute values keep a flip from counting as a loss.
    const double oldWidth = measure.extentX;
    const double oldHeight = measure.extentY;
    const double newWidth =
        result.geometrySized ? result.geometryWidth * std::fabs(start.scale.x)
                             : oldWidth * (start.scale.x != 0 ? result.scale.x / start.scale.x : 1);
    const double newHeight =
        result.geometrySized
            ? result.geometryHeight * std::fabs(start.scale.y)
            : oldHeight * (start.scale.y != 0 ? result.scale.y / start.scale.y : 1);
    result.label.Format("%5d %5d", int(std::fabs(newWidth) - std::fabs(oldWidth)),
                        int(std::fabs(newHeight) - std::fabs(oldHeight)));
}

void DragRotate(const DragSnapshot& start, DragPoint mouse, const SnapState& snap,
                DragResult& result) {
    const double now = std::atan2(mouse.y - start.origin.y, mouse.x - start.origin.x);
    const double then = std::atan2(start.grab.y - start.origin.y, start.grab.x - start.origin.x);
    // The angle turned since the grab is added to the start rotation, so the object does not jump
    // when the drag begins. Snapping acts on the sum, not on the turn alone.
    double degrees = (start.rotation + now - then) * kDegreesPerRadian;
    SnapAngle(snap, degrees);
    result.rotation = degrees * kRadiansPerDegree;
    // Only the label drops whole turns, and it keeps the sign: 450 shows as 90 and -370 as -10.
    result.label.Format("%8.2f", std::fmod(degrees, 360.0));
}

void DragSkew(const DragSnapshot& start, DragPoint mouseInFrame, const SnapState& snap,
              DragResult& result) {
    // Handles 4 and 6 change the x skew and measure the angle from the y axis; the others change
    // the y skew and measure it from the x axis.
    const bool vertical = start.handle == 4 || start.handle == 6;
    double degrees = (vertical ? std::atan2(mouseInFrame.x, mouseInFrame.y)
                               : std::atan2(mouseInFrame.y, mouseInFrame.x)) *
                     kDegreesPerRadian;
    SnapAngle(snap, degrees);
    // For handle 4 a mouse at (0, -50) reads 180 degrees and gives no skew, while (10, -50) reads
    // about 168.69 and gives about -11.31. Snapping comes before the 180 is taken off.
    const double component = (degrees - 180) * kRadiansPerDegree;
    if (vertical)
        result.skew.x = component;
    else
        result.skew.y = component;
    result.label.Format("%8.2f", degrees - 180);
}

} // namespace

// Corner handles 0 to 3 are anchored at the opposite corner, edge handles 4 to 7 at a corner of
// the opposite edge: handle 5 moves the right edge and holds corner 3 at the left bottom. Handles
// outside 0 to 7 give corner 0.
int AnchorCornerOf(int handle) {
    static constexpr int kAnchors[] = {2, 3, 0, 1, 3, 3, 0, 1};
    return handle >= 0 && handle < 8 ? kAnchors[handle] : 0;
}

// Corners keep the aspect unless ctrl is held, and edges keep it only when ctrl is held.
bool KeepsAspect(int handle, bool ctrl) {
    return IsCornerHandle(handle) != ctrl;
}

DragResult ApplyDragResult(const DragSnapshot& start, DragPoint mouse, DragPoint mouseInFrame,
                           const DragModifiers& modifiers, const SnapState& snap) {
    DragResult result;
    // Fields the drag does not change must hold their start values, since callers may read them;
    // an unknown hit kind returns just these.
    result.position = start.position;
    result.scale = start.scale;
    result.skew = start.skew;
    result.origin = start.origin;
    result.rotation = start.rotation;
    result.textScale = start.textScale;
    switch (start.hitKind) {
    case kHitBody:
        // The grab offset is kept: an object at x 10 grabbed at 100 is at 40 when the mouse
        // reaches 130.
        result.position = {start.position.x + mouse.x - start.grab.x,
                           start.position.y + mouse.y - start.grab.y};
        result.label.Format("%5d %5d", int(result.position.x), int(result.position.y));
        break;
    case kHitScale:
        DragScale(start, mouseInFrame, modifiers, result);
        break;
    case kHitRotate:
        DragRotate(start, mouse, snap, result);
        break;
    case kHitSkew:
        DragSkew(start, mouseInFrame, snap, result);
        break;
    case kHitOrigin:
        result.origin = {double(int(mouseInFrame.x)), double(int(mouseInFrame.y))};
        result.label.Format("%5d %5d", int(mouseInFrame.x), int(mouseInFrame.y));
        break;
    default:
        break;
    }
    return result;
}
