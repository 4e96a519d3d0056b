// Snapping of the editing view, without its window: which handles an
// object offers, points rounded to the grid of the page (not of the
// window), and angles rounded to the step the grid spacing gives.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CQELObject;

// Hit kinds of the current object's handle hit test.
inline constexpr int kHitNothing = 0;
inline constexpr int kHitBody = 2;
inline constexpr int kHitScale = 4;
inline constexpr int kHitRotate = 8;
inline constexpr int kHitSkew = 16;
inline constexpr int kHitOrigin = 32;

// Tools that choose the handle mask.
inline constexpr int kToolPageLayout = 2;
inline constexpr int kToolObjectEdit = 3;

// Handle-flag word of an object's geometry.
inline constexpr DWORD kHandleFlagScale = 0x4;
inline constexpr DWORD kHandleFlagRotate = 0x8;
inline constexpr DWORD kHandleFlagOrigin = 0x10;
inline constexpr DWORD kHandleFlagSkew = 0x20;

// What the snapping reads of the view at the moment it runs.
struct SnapState {
    int gridSpacing = 10;
    // The view's scale (1.0 while not zoomed).
    double zoom = 1.0;
    POINT scroll = {0, 0};
    bool shift = false;
    bool snapOn = false;
    // The hit kind of the drag under way.
    int hitKind = kHitNothing;
};

// The mask from a locked flag, the handle flags and the tool.
DWORD HandleMaskFor(bool locked, DWORD handleFlags, int tool);
// The handle flags the object's geometry allows: 0 without geometry.
DWORD GetObjectHandleFlags(const CQELObject& object);
// The mask for `object` (null gives 0) in `tool`.
DWORD GetHandleMask(const CQELObject* object, int tool);

// A client point to the nearest grid line of the page. Unchanged while
// Shift is held, while rotating, or at a zoom below 0.0001.
void SnapPoint(const SnapState& state, POINT point, POINT& out);
// `point` to the grid with the remainder of `offset` kept, so that while
// the mouse moves on grid points the grabbed corner lands on the grid.
void SnapPointKeepOffset(const SnapState& state, POINT point, POINT offset, POINT& out);
// The rotation step in degrees.
double SnapAngleStep(const SnapState& state);
// `angle` (degrees) into [0, 360) and cut down to the step.
void SnapAngle(const SnapState& state, double& angle);
