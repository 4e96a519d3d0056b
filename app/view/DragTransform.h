// What a drag of the current object's handles does to its transform,
// without a window or an object: from the snapshot taken at button down,
// the mouse point and the modifiers, the new position, scale, rotation,
// skew, origin or geometry size, and the label the drag shows.
#pragma once

#include "app/view/ViewSnap.h"
#include "platform/base/CString.h"

struct DragPoint {
    double x = 0;
    double y = 0;
};

// Corner order of the snapshot: top-left, top-right, bottom-right,
// bottom-left.
inline constexpr int kCornerCount = 4;

// The object as the drag found it at button down.
struct DragSnapshot {
    int hitKind = kHitNothing;
    // 0-3 corners, 4-7 the middles of the top, right, bottom and left edges.
    int handle = 0;
    // Page pixels.
    DragPoint grab;
    DragPoint origin;
    DragPoint position;
    // The object's bounding rectangle in its own frame (rotation and skew
    // taken off, scale kept), as corners.
    DragPoint frameCorners[kCornerCount];
    // The geometry's own size, unscaled.
    double geometryWidth = 0;
    double geometryHeight = 0;
    double rotation = 0; // radians
    DragPoint scale = {1, 1};
    DragPoint skew;
    double textScale = 1;
    // 1 scales the object; 2 scales only with Alt, otherwise as the rest:
    // the geometry takes the new size.
    int renderMode = 1;
};

struct DragModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct DragResult {
    DragPoint position;
    DragPoint scale;
    DragPoint skew;
    DragPoint origin;
    double rotation = 0; // radians
    double textScale = 1;
    // Set when the geometry takes a new size rather than the scale.
    bool geometrySized = false;
    int geometryWidth = 0;
    int geometryHeight = 0;
    // The corner (in the object's frame) that must not move; -1 for none.
    int anchorCorner = -1;
    CString label;
};

// The corner a scale handle keeps in place.
int AnchorCornerOf(int handle);
// Whether a scale drag keeps the aspect ratio: corners by default, edges
// only with Ctrl, Ctrl inverting the default.
bool KeepsAspect(int handle, bool ctrl);

// `mouse` in page pixels; `mouseInFrame` the same point in the object's
// frame (used by scale, skew and origin). Snapping of the angle uses
// `snap`.
DragResult ApplyDragResult(const DragSnapshot& start, DragPoint mouse, DragPoint mouseInFrame,
                           const DragModifiers& modifiers, const SnapState& snap);
