// Snapping of points and angles to the grid, and the handle mask, without a
// window.
#include "app/view/ViewSnap.h"
#include "app/view/ViewCore.h"
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace view_test {
namespace {

// Checks the handle mask and the snapping of points and angles, mostly through tables whose rows
// are each turned into arguments or a new SnapState, passed to one function and compared with the
// expected result. A point is snapped on the page and not on the screen: scroll and zoom are taken
// out, the result is rounded to the grid, and both are put back. Angles first get a step from the
// grid spacing, the snap setting and shift, and are then cut down to a multiple of it. Fields a
// test does not set keep the defaults of SnapState.
TEST(ViewHandleMask, FollowsLockToolAndCapabilities) {
    // A lock outranks both the tool and the flags. 0x18 and 0x30 share the bit 0x10, yet each row
    // gives only its own handle, so the shared bit alone must not bring in the other one.
    struct Case {
        const char* what;
        bool locked;
        DWORD flags;
        int tool;
        DWORD expected;
    } cases[] = {
        {"locked in object edit", true, 0x3C, kToolObjectEdit, kHandleLocked},
        {"locked in page layout", true, 0x3C, kToolPageLayout, kHandleLocked},
        {"locked in another tool", true, 0x3C, 6, kHandleLocked},
        {"page layout, no scale", false, 0x28, kToolPageLayout, kHandleOutline},
        {"page layout, scale", false, 0x04, kToolPageLayout, kHandleOutline | kHandleSizing},
        {"edit, scale only", false, 0x04, kToolObjectEdit, kHandleSizing},
        {"edit, rotate only", false, 0x18, kToolObjectEdit, kHandleRotation},
        {"edit, skew only", false, 0x30, kToolObjectEdit, kHandleSkew},
        {"edit, all", false, 0x3C, kToolObjectEdit, kHandleSizing | kHandleRotation | kHandleSkew},
        {"edit, nothing", false, 0, kToolObjectEdit, 0},
        {"other tool", false, 0x3C, 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleMaskFor(c.locked, c.flags, c.tool), c.expected) << c.what;
    // No object gives no handles, even in the tool that offers the most.
    EXPECT_EQ(GetHandleMask(nullptr, kToolObjectEdit), 0u);
}

using ViewHandleMaskObject = ViewTest;

TEST_F(ViewHandleMaskObject, RectangleOffersScaleAndLockedOneOnlyTheLockMark) {
    CQELObject* box = AddBox(RECT{10, 10, 110, 60}, RGB(255, 0, 0));
    // Read from the object itself, so the next check ties GetHandleMask to HandleMaskFor without
    // fixing which other flags a rectangle has.
    const DWORD flags = GetObjectHandleFlags(*box);
    EXPECT_TRUE(flags & kHandleFlagScale);
    EXPECT_EQ(GetHandleMask(box, kToolObjectEdit), HandleMaskFor(false, flags, kToolObjectEdit));
    box->SetLock(1);
    EXPECT_EQ(GetHandleMask(box, kToolObjectEdit), kHandleLocked);
    // A bare object without a shape offers nothing.
    EXPECT_EQ(GetObjectHandleFlags(CQELObject()), 0u);
}

TEST(ViewSnapPoint, GoesToTheGridOfThePage) {
    // With scroll 3, x 14 is page 17, goes to 20 and comes back as 17. At zoom 2 with scroll 10, x
    // 15 is page 12.5, goes to 10, which is 20 on the zoomed page and 10 on the screen.
    struct Case {
        const char* what;
        double zoom;
        POINT scroll;
        POINT in;
        bool shift;
        int hitKind;
        POINT expected;
    } cases[] = {
        {"scroll 3: x 14 to 17 (page 20)", 1.0, {3, 0}, {14, 14}, false, kHitBody, {17, 10}},
        {"on the grid stays", 1.0, {0, 0}, {30, 40}, false, kHitBody, {30, 40}},
        {"rounds half up", 1.0, {0, 0}, {25, 24}, false, kHitBody, {30, 20}},
        {"shift leaves it", 1.0, {3, 0}, {14, 14}, true, kHitBody, {14, 14}},
        {"rotation leaves it", 1.0, {3, 0}, {14, 14}, false, kHitRotate, {14, 14}},
        {"zoom 2: page 7.5 to 10", 2.0, {0, 0}, {15, 9}, false, kHitBody, {20, 0}},
        {"zoom 2 with scroll", 2.0, {10, 0}, {15, 0}, false, kHitBody, {10, 0}},
        {"zoom 0.5", 0.5, {0, 0}, {7, 2}, false, kHitBody, {5, 0}},
        {"zoom below 0.0001 disables", 0.00005, {0, 0}, {14, 14}, false, kHitBody, {14, 14}},
    };
    for (const Case& c : cases) {
        SnapState state;
        state.zoom = c.zoom;
        state.scroll = c.scroll;
        state.shift = c.shift;
        state.hitKind = c.hitKind;
        // A start value no row expects: where snapping is off, SnapPoint must still write the
        // unchanged point to out.
        POINT out = {-1, -1};
        SnapPoint(state, c.in, out);
        EXPECT_EQ(out.x, c.expected.x) << c.what;
        EXPECT_EQ(out.y, c.expected.y) << c.what;
    }
}

TEST(ViewSnapPoint, KeepOffsetPutsTheGrabbedCornerOnTheGrid) {
    SnapState state;
    // The corner at x 23 (and y 28, whose remainder counts down): the grab
    // point keeps the remainder, the mouse then moves on grid points.
    const POINT corner = {23, 28};
    POINT grab;
    // 31 snaps to 30 on both axes. Corner x 23 is 3 past a grid line, which gives 33; y 28 is 2
    // short of one, which gives 28.
    SnapPointKeepOffset(state, POINT{31, 31}, corner, grab);
    EXPECT_EQ(grab.x, 33);
    EXPECT_EQ(grab.y, 28);
    for (int mouse : {40, 50, 80, 130}) {
        POINT snapped;
        // The offsets 2 and -3 take the mouse off the grid but round back to it: 42 and 37 both
        // give 40, so the corner lands on 23 + 40 - 33 = 30 and 28 + 40 - 28 = 40.
        SnapPoint(state, POINT{mouse + 2, mouse - 3}, snapped);
        EXPECT_EQ((corner.x + snapped.x - grab.x) % 10, 0) << mouse;
        EXPECT_EQ((corner.y + snapped.y - grab.y) % 10, 0) << mouse;
    }
    POINT out;
    // In C++ the remainder of a negative number is negative, and here it is added as it is: -8 is
    // not turned into 2, so y becomes 30 - 8 = 22.
    SnapPointKeepOffset(state, POINT{31, 31}, POINT{-23, -28}, out);
    EXPECT_EQ(out.x, 27); // remainder -3
    EXPECT_EQ(out.y, 22); // remainder -8
}

TEST(ViewSnapAngle, StepsFollowSpacingShiftAndSnap) {
    // Shift gives the finest step whether snapping is on or off. The steps taken from the spacing
    // all divide 360, so they meet again after a full turn; 10 and 11, and 90 and 91, lie on
    // either side of a change.
    struct Case {
        int spacing;
        bool snapOn, shift;
        double step;
    } cases[] = {
        {10, false, false, 0.1},
        {10, true, true, 0.01},
        {10, false, true, 0.01},
        {1, true, false, 1},
        {10, true, false, 1},
        {11, true, false, 2},
        {15, true, false, 2},
        {20, true, false, 3},
        {30, true, false, 5},
        {40, true, false, 6},
        {50, true, false, 9},
        {65, true, false, 10},
        {70, true, false, 15},
        {80, true, false, 18},
        {90, true, false, 30},
        {91, true, false, 45},
        {100, true, false, 45},
        // Settings clamp the spacing to at least 1; the step never becomes 0.
        {0, true, false, 1},
        {-7, true, false, 1},
    };
    for (const Case& c : cases) {
        SnapState state;
        state.gridSpacing = c.spacing;
        state.snapOn = c.snapOn;
        state.shift = c.shift;
        EXPECT_DOUBLE_EQ(SnapAngleStep(state), c.step) << c.spacing;
    }
}

TEST(ViewSnapAngle, CutsDownToTheStepInsideAFullTurn) {
    // With spacing 20 the step is 3: 44 is cut to 42, and -10 first becomes 350 and then 348. The
    // rows 42 and 359.9 are already on a step and must not drop to the one below through rounding
    // in the division.
    struct Case {
        double in;
        int spacing;
        bool snapOn, shift;
        double expected;
    } cases[] = {
        {359.97, 10, false, false, 359.9}, {44, 20, true, false, 42},
        {-10, 20, true, false, 348},       {725, 10, true, false, 5},
        {45.006, 10, false, true, 45.0},   {42, 20, true, false, 42},
        {359.9, 10, false, false, 359.9},  {10, 0, true, false, 10},
    };
    for (const Case& c : cases) {
        SnapState state;
        state.gridSpacing = c.spacing;
        state.snapOn = c.snapOn;
        state.shift = c.shift;
        // SnapAngle changes its argument in place, so it gets a copy of the table's value.
        double angle = c.in;
        SnapAngle(state, angle);
        // Multiples of 0.1 and 0.01 have no exact binary form, hence the small tolerance.
        EXPECT_NEAR(angle, c.expected, 1e-9) << c.in;
    }
}

} // namespace
} // namespace view_test
