/*
 * Turns a handle drag into changes of a page object. TakeDragSnapshot records the object at button
 * down; ApplyDrag hands that record and the present mouse point to ApplyDragResult and writes the
 * outcome back. Moves, scaling, rotation and skewing are worked out from the snapshot at each
 * mouse point, not from the previous point, so rounding does not build up. Scaling and pivot moves
 * end by shifting the object so that one corner stays in place.
 */
#include "app/view/DragApply.h"

#include "model/core/TransformBlock.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

namespace {

// Maps the mouse into the model through the transforms named by bits and multiplies by the start
// scale, which gives the units of start.frameCorners. A model point (50, 20) at scale (2, 1.5)
// becomes (100, 30).
DragPoint ToFrame(const CQELObject& object, const DragSnapshot& start, POINT mouse, DWORD bits) {
    const POINT model = object.MapViewPoint(mouse, bits);
    return {model.x * start.scale.x, model.y * start.scale.y};
}

// Moves the object back so that its corner `corner` is where `before`
// holds it.
void KeepCorner(CQELObject& object, const POINT before[kCornerCount], int corner) {
    POINT after[kCornerCount];
    object.GetCornerPoints(after);
    object.MoveBy(double(before[corner].x - after[corner].x),
                  double(before[corner].y - after[corner].y));
}

void ApplyScale(CQELObject& object, const ObjectDrag& drag, POINT mouse,
                const DragModifiers& modifiers, const SnapState& snap, DragResult& result) {
    const DragSnapshot& start = drag.start;
    // The object still carries the transform of the previous mouse point, so position and scale go
    // back to the start first; otherwise each point would be mapped through a different frame.
    object.SetViewPosition(start.position.x, start.position.y);
    object.SetScale(start.scale.x, start.scale.y);
    const DragPoint inFrame = ToFrame(object, start, mouse, CQELObject::kAllTransformBits);
    result = ApplyDragResult(start, {double(mouse.x), double(mouse.y)}, inFrame, modifiers, snap);
    if (result.geometrySized) {
        object.SetGeometrySize(result.geometryWidth, result.geometryHeight);
    } else {
        object.SetTextScale(result.textScale);
    }
    object.SetScale(result.scale.x, result.scale.y);
    // Comes last, because the new size and scale both move the corners that are compared with
    // those from button down.
    KeepCorner(object, drag.corners, result.anchorCorner);
}

} // namespace

ObjectDrag TakeDragSnapshot(const CQELObject& object, int hitKind, int handle, POINT grab) {
    ObjectDrag drag;
    DragSnapshot& start = drag.start;
    start.hitKind = hitKind;
    start.handle = handle;
    start.grab = {double(grab.x), double(grab.y)};
    object.GetViewPosition(start.position.x, start.position.y);
    object.GetOriginViewPoint(start.origin.x, start.origin.y);
    object.GetScale(start.scale.x, start.scale.y);
    object.GetSkew(start.skew.x, start.skew.y);
    start.rotation = object.GetRotation();
    start.textScale = object.GetTextScaleA();
    start.renderMode = object.GetRenderMode();
    start.geometryWidth = object.GetGeometryWidth();
    start.geometryHeight = object.GetGeometryHeight();
    if (const CQELGeometry* geometry = object.GetGeometry()) {
        const RECT box = geometry->GetNormalBoundRect();
        // The corners run left top, right top, right bottom, left bottom, so the one two places on
        // is the opposite one, as the scale measurement expects.
        const double xs[] = {double(box.left), double(box.right), double(box.right),
                             double(box.left)};
        const double ys[] = {double(box.top), double(box.top), double(box.bottom),
                             double(box.bottom)};
        for (int corner = 0; corner < kCornerCount; ++corner)
            start.frameCorners[corner] = {xs[corner] * start.scale.x, ys[corner] * start.scale.y};
    }
    object.GetCornerPoints(drag.corners);
    return drag;
}

bool ApplyDrag(CQELObject& object, const ObjectDrag& drag, POINT mouse,
               const DragModifiers& modifiers, const SnapState& snap, CString* label) {
    if (object.GetLock() || !object.GetGeometry())
        return false;
    const DragSnapshot& start = drag.start;
    const DragPoint page = {double(mouse.x), double(mouse.y)};
    DragResult result;
    switch (start.hitKind) {
    case kHitBody:
        // The empty argument is the mouse in the object's frame, which moving and rotating do not
        // read.
        result = ApplyDragResult(start, page, {}, modifiers, snap);
        object.SetViewPosition(result.position.x, result.position.y);
        break;
    case kHitScale:
        ApplyScale(object, drag, mouse, modifiers, snap, result);
        break;
    case kHitRotate:
        result = ApplyDragResult(start, page, {}, modifiers, snap);
        object.SetRotation(result.rotation);
        break;
    case kHitSkew: {
        // The skew angle is read in the frame the skew itself does not bend.
        object.SetSkew(start.skew.x, start.skew.y);
        const DragPoint inFrame =
            ToFrame(object, start, mouse, CQELObject::kAllTransformBits & ~kTransformSkew);
        result = ApplyDragResult(start, page, inFrame, modifiers, snap);
        object.SetSkew(result.skew.x, result.skew.y);
        break;
    }
    case kHitOrigin: {
        POINT before[kCornerCount];
        // Read just before the pivot moves, since the correction needs the outline as it is now,
        // not as it was at button down.
        object.GetCornerPoints(before);
        result = ApplyDragResult(start, page, page, modifiers, snap);
        object.SetOriginViewPoint(page.x, page.y);
        // The outline stays where it was: only the pivot moves.
        KeepCorner(object, before, 0);
        break;
    }
    default:
        return false;
    }
    if (label)
        *label = result.label;
    return true;
}
