// A handle drag applied to a page object: the snapshot the drag takes at
// button down and the transform that each mouse point gives the object.
#pragma once

#include "app/view/DragTransform.h"
#include "platform/base/Geometry.h"

class CQELObject;

struct ObjectDrag {
    DragSnapshot start;
    // The object's corners in view pixels at button down: the anchor of a
    // scale drag must stay where it was.
    POINT corners[kCornerCount] = {};
};

// The snapshot of `object` for a drag of `hitKind`/`handle` grabbed at
// `grab` (view pixels, already snapped where snapping applies).
ObjectDrag TakeDragSnapshot(const CQELObject& object, int hitKind, int handle, POINT grab);

// Gives `object` the transform the drag reaches at `mouse`; `label` gets
// the drag's label text. False when nothing may change (locked object).
bool ApplyDrag(CQELObject& object, const ObjectDrag& drag, POINT mouse,
               const DragModifiers& modifiers, const SnapState& snap, CString* label);
