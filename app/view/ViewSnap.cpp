/*
 * Works out which handles an object offers and rounds points and angles to steps. An object's
 * abilities become flags, and flags, lock and tool become a mask. Snapping reads the view only
 * through the SnapState passed in; points use its spacing directly, while angles look up a step by
 * it.
 */
#include "app/view/ViewSnap.h"

#include "app/view/ViewCore.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <cmath>

DWORD HandleMaskFor(bool locked, DWORD handleFlags, int tool) {
    if (locked)
        return kHandleLocked;
    if (tool == kToolPageLayout)
        return kHandleOutline | ((handleFlags & kHandleFlagScale) ? kHandleSizing : 0);
    if (tool != kToolObjectEdit)
        return 0;
    DWORD mask = 0;
    if (handleFlags & kHandleFlagScale)
        mask |= kHandleSizing;
    if (handleFlags & kHandleFlagRotate)
        mask |= kHandleRotation;
    if (handleFlags & kHandleFlagSkew)
        mask |= kHandleSkew;
    return mask;
}

DWORD GetObjectHandleFlags(const CQELObject& object) {
    if (!object.GetGeometry())
        return 0;
    // Scaling depends on the geometry alone; the object's rotation and skew
    // queries already answer 0 in the layout-only variants.
    DWORD flags = 0;
    if (object.GetGeometry()->CanResize())
        flags |= kHandleFlagScale;
    if (object.CanRotate())
        flags |= kHandleFlagRotate;
    if (object.CanSkew())
        flags |= kHandleFlagSkew;
    if (flags & (kHandleFlagRotate | kHandleFlagSkew))
        flags |= kHandleFlagOrigin;
    return flags;
}

DWORD GetHandleMask(const CQELObject* object, int tool) {
    if (!object)
        return 0;
    return HandleMaskFor(object->GetLock() != 0, GetObjectHandleFlags(*object), tool);
}

namespace {

constexpr double kMinimumSnapZoom = 0.0001;

// Adding half a spacing before cutting down rounds to the nearest line. Scroll counts only towards
// the page position: at zoom 1 and spacing 10, value 17 with scroll 4 is page 21, which snaps to
// 20 and returns 16.
int SnapAxis(int value, int scroll, int spacing, double zoom) {
    const int half = spacing / 2;
    if (zoom == 1.0)
        return value + half - (scroll + value + half) % spacing;
    // Spacing is in unzoomed units, so zoom is divided out first: at zoom 2, value 37 with scroll
    // 5 is page 21, snaps to 20 and returns 40 - 5 = 35.
    const int page = int((scroll + value) / zoom + half);
    return int(zoom * (page - page % spacing)) - scroll;
}

int KeepOffsetAxis(int value, int offset, int spacing) {
    const int half = spacing / 2;
    int remainder = offset % spacing;
    // Past half, the offset counts back from the next line: 18 at spacing 10 gives -2, so value 30
    // becomes 28.
    if (remainder > half)
        remainder -= spacing;
    const int raised = value + half;
    return raised - raised % spacing + remainder;
}

int SpacingOf(const SnapState& state) {
    return state.gridSpacing < 1 ? 1 : state.gridSpacing;
}

} // namespace

void SnapPoint(const SnapState& state, POINT point, POINT& out) {
    out = point;
    if (state.shift || state.hitKind == kHitRotate)
        return;
    if (state.zoom != 1.0 && state.zoom < kMinimumSnapZoom)
        return;
    const int spacing = SpacingOf(state);
    out.x = SnapAxis(point.x, state.scroll.x, spacing, state.zoom);
    out.y = SnapAxis(point.y, state.scroll.y, spacing, state.zoom);
}

void SnapPointKeepOffset(const SnapState& state, POINT point, POINT offset, POINT& out) {
    const int spacing = SpacingOf(state);
    out.x = KeepOffsetAxis(point.x, offset.x, spacing);
    out.y = KeepOffsetAxis(point.y, offset.y, spacing);
}

double SnapAngleStep(const SnapState& state) {
    if (state.shift)
        return 0.01;
    if (!state.snapOn)
        return 0.1;
    struct Step {
        int upTo;
        double degrees;
    };
    static constexpr Step kSteps[] = {{10, 1}, {15, 2},  {20, 3},  {30, 5},  {40, 6},
                                      {50, 9}, {65, 10}, {70, 15}, {80, 18}, {90, 30}};
    // A spacing below 1 never reaches here from the settings; taken as 1 so
    // that the step is never 0.
    const int spacing = SpacingOf(state);
    // The first match wins, so the rows must stay in ascending order: spacing 12 gives 2 degrees.
    for (const Step& step : kSteps)
        if (spacing <= step.upTo)
            return step.degrees;
    return 45;
}

void SnapAngle(const SnapState& state, double& angle) {
    const double step = SnapAngleStep(state);
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360.0;
    const double remainder = std::fmod(angle, step);
    // An angle already on a step can leave nearly a whole step as remainder, as 0.3 does with step
    // 0.1; subtracting it would lose a step.
    if (remainder + 0.000001 < step)
        angle -= remainder;
}
