// What a handle drag does to the object's transform, from the snapshot, the
// mouse and the modifiers.
#include "app/view/DragTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 100 x 50 object at scale 1 whose frame runs from (0, 0) to (100, 50),
// its origin at the centre.
DragSnapshot Box(int hitKind, int handle) {
    DragSnapshot start;
    start.hitKind = hitKind;
    start.handle = handle;
    start.frameCorners[0] = {0, 0};
    start.frameCorners[1] = {100, 0};
    start.frameCorners[2] = {100, 50};
    start.frameCorners[3] = {0, 50};
    start.geometryWidth = 100;
    start.geometryHeight = 50;
    start.origin = {50, 25};
    start.position = {50, 25};
    // Not 1, so a text scale that was replaced instead of multiplied would show up in the scale
    // test.
    start.textScale = 2;
    return start;
}

TEST(DragTransform, MoveAddsTheMouseTravelToTheStartPosition) {
    DragSnapshot start = Box(kHitBody, 0);
    // The travel is (75 - 60, 20 - 30) = (15, -10), which takes the position from (50, 25) to (65,
    // 15). The grab point itself does not become the position.
    start.grab = {60, 30};
    const DragResult result = ApplyDragResult(start, {75, 20}, {}, {}, {});
    EXPECT_DOUBLE_EQ(result.position.x, 65);
    EXPECT_DOUBLE_EQ(result.position.y, 15);
    EXPECT_EQ(CString(result.label), CString("   65    15"));
}

TEST(DragTransform, ScaleHandlesFollowAspectRuleAndAnchor) {
    struct Case {
        const char* what;
        int handle;
        DragPoint mouse;
        bool ctrl;
        double scaleX, scaleY;
        int anchor;
    } cases[] = {
        {"corner 2 keeps aspect, x larger", 2, {200, 60}, false, 2, 2, 0},
        {"corner 2 keeps aspect, y larger", 2, {150, 150}, false, 3, 3, 0},
        {"corner 2 with ctrl is free", 2, {200, 60}, true, 2, 1.2, 0},
        {"corner 0 keeps aspect", 0, {-100, 25}, false, 2, 2, 2},
        {"corner 1", 1, {150, 25}, true, 1.5, 0.5, 3},
        {"edge 5 changes x only", 5, {150, 99}, false, 1.5, 1, 3},
        {"edge 5 with ctrl keeps aspect", 5, {150, 99}, true, 1.5, 1.5, 3},
        {"edge 6 changes y only", 6, {10, 100}, false, 1, 2, 0},
        {"edge 4 with ctrl", 4, {0, -50}, true, 2, 2, 3},
        {"edge 7 past the anchor flips", 7, {150, 0}, false, -0.5, 1, 1},
        {"tie: x wins", 2, {200, 100}, false, 2, 2, 0},
    };
    // Each factor is the mouse's distance from the anchor corner over the frame's extent. Corner 0
    // has its anchor at (100, 50): the mouse at (-100, 25) gives 200 / 100 = 2 and 25 / 50 = 0.5,
    // and the larger one is used for both. Edge 7 has its anchor at (100, 0), and a mouse at x =
    // 150 is past it: (100 - 150) / 100 = -0.5.
    for (const Case& c : cases) {
        DragModifiers modifiers;
        modifiers.ctrl = c.ctrl;
        const DragResult result =
            ApplyDragResult(Box(kHitScale, c.handle), {}, c.mouse, modifiers, {});
        EXPECT_NEAR(result.scale.x, c.scaleX, 1e-9) << c.what;
        EXPECT_NEAR(result.scale.y, c.scaleY, 1e-9) << c.what;
        EXPECT_EQ(result.anchorCorner, c.anchor) << c.what;
        EXPECT_FALSE(result.geometrySized) << c.what;
        // The text scale follows the x factor alone: edge 6 leaves it at 2, and the flipped edge 7
        // makes it -1.
        EXPECT_NEAR(result.textScale, 2 * c.scaleX, 1e-9) << c.what;
    }
}

TEST(DragTransform, NearZeroExtentsAndScalesDoNotDivideByZero) {
    DragSnapshot flat = Box(kHitScale, 2);
    flat.frameCorners[1] = {0.001, 0};
    flat.frameCorners[2] = {0.001, 50};
    DragModifiers free;
    // Ctrl frees the axes from each other, so the extreme x factor does not spread to y.
    free.ctrl = true;
    DragResult result = ApplyDragResult(flat, {}, {1, 50}, free, {});
    EXPECT_TRUE(std::isfinite(result.scale.x));
    EXPECT_NEAR(result.scale.x, 100, 1e-9); // measured against 0.01

    DragSnapshot tiny = Box(kHitScale, 2);
    tiny.renderMode = 3;
    // In this mode the mouse's extent is divided by the scale to get the geometry's size. The
    // scale of 0.00001 is raised to 0.0001, so 0.0002 gives a width of 2, while y gives 50 / 1 =
    // 50.
    tiny.scale = {0.00001, 1};
    result = ApplyDragResult(tiny, {}, {0.0002, 50}, free, {});
    EXPECT_TRUE(result.geometrySized);
    EXPECT_EQ(result.geometryWidth, 2); // measured against 0.0001
    EXPECT_EQ(result.geometryHeight, 50);
}

TEST(DragTransform, OtherRenderModesSizeTheGeometry) {
    struct Case {
        const char* what;
        int renderMode;
        bool alt, ctrl;
        DragPoint mouse;
        bool sized;
        int width, height;
        double scaleX;
    } cases[] = {
        {"mode 3 corner keeps aspect", 3, false, false, {200, 60}, true, 200, 100, 1},
        {"mode 3 corner free", 3, false, true, {200, 60}, true, 200, 60, 1},
        {"mode 2 sizes", 2, false, true, {120, 40}, true, 120, 40, 1},
        {"mode 2 with alt scales", 2, true, true, {120, 40}, false, 0, 0, 1.2},
        {"past the anchor flips", 3, false, true, {-40, 50}, true, 40, 50, -1},
    };
    // In modes 2 and 3 the drag changes the geometry's width and height and the scale keeps its
    // size. Alt in mode 2 goes back to scaling, 120 / 100 = 1.2. Past the anchor the width stays
    // positive, 40, and the flip goes into the sign of the scale.
    for (const Case& c : cases) {
        DragSnapshot start = Box(kHitScale, 2);
        start.renderMode = c.renderMode;
        DragModifiers modifiers;
        modifiers.alt = c.alt;
        modifiers.ctrl = c.ctrl;
        const DragResult result = ApplyDragResult(start, {}, c.mouse, modifiers, {});
        EXPECT_EQ(result.geometrySized, c.sized) << c.what;
        // A scaling drag sets no size, so the zeros in that row are placeholders and are not
        // compared.
        if (c.sized) {
            EXPECT_EQ(result.geometryWidth, c.width) << c.what;
            EXPECT_EQ(result.geometryHeight, c.height) << c.what;
        }
        EXPECT_NEAR(result.scale.x, c.scaleX, 1e-9) << c.what;
    }
}

TEST(DragTransform, RotationFollowsTheAngleAroundTheOriginSnapped) {
    struct Case {
        const char* what;
        DragPoint mouse;
        bool snapOn, shift;
        int spacing;
        double degrees;
    } cases[] = {
        {"quarter turn, snap off", {50, 125}, false, false, 10, 90},
        {"45 degrees, snap 20 gives step 3", {150, 125}, true, false, 20, 45},
        {"44 degrees cut to 42",
         {50 + 100 * std::cos(44.5 / 57.2958), 25 + 100 * std::sin(44.5 / 57.2958)},
         true,
         false,
         20,
         42},
        {"shift steps by 0.01",
         {50 + 100 * std::cos(10.337 / 57.2958), 25 + 100 * std::sin(10.337 / 57.2958)},
         true,
         true,
         20,
         10.33},
        {"back past zero wraps", {150, 20}, false, false, 10, 357.1},
    };
    for (const Case& c : cases) {
        DragSnapshot start = Box(kHitRotate, 0);
        // Straight to the right of the origin (50, 25), so the drag starts at angle 0 and the
        // mouse's angle is the whole rotation.
        start.grab = {150, 25};
        SnapState snap;
        snap.snapOn = c.snapOn;
        snap.shift = c.shift;
        snap.gridSpacing = c.spacing;
        snap.hitKind = kHitRotate;
        const DragResult result = ApplyDragResult(start, c.mouse, {}, {}, snap);
        // Angles are cut down to the step, not rounded: 44.5 gives 42 with a step of 3, and 10.337
        // gives 10.33 with Shift. With snapping off the step is 0.1: the mouse at (150, 20) is at
        // about -2.86 degrees, which wraps to 357.14 and is cut to 357.1.
        EXPECT_NEAR(result.rotation / 0.0174533, c.degrees, 0.005) << c.what;
    }
    DragSnapshot start = Box(kHitRotate, 0);
    start.grab = {150, 25};
    SnapState snap;
    snap.snapOn = true;
    snap.gridSpacing = 20;
    EXPECT_EQ(CString(ApplyDragResult(start, {150, 125}, {}, {}, snap).label), CString("   45.00"));
}

TEST(DragTransform, SkewSetsOneComponentAndOriginMovesToTheMouse) {
    DragSnapshot start = Box(kHitSkew, 4);
    start.skew = {0.1, 0.2};
    SnapState snap;
    // Top handle: atan2(x, y) of (0, -50) is 180 degrees: no skew.
    DragResult result = ApplyDragResult(start, {}, {0, -50}, {}, snap);
    // Handle 4 sets the x component only, so y keeps the 0.2 it had at the start.
    EXPECT_NEAR(result.skew.x, 0, 1e-6);
    EXPECT_DOUBLE_EQ(result.skew.y, 0.2);
    // Right handle: atan2(y, x) of (-50, -52) is about -133.88, into 226.12
    // and cut to 226.1.
    start.handle = 5;
    result = ApplyDragResult(start, {}, {-50, -52}, {}, snap);
    EXPECT_DOUBLE_EQ(result.skew.x, 0.1);
    // The half turn is taken off after the cut: 226.1 - 180 = 46.1 degrees, here turned into
    // radians. Handle 5 leaves x at 0.1.
    EXPECT_NEAR(result.skew.y, 46.1 * 0.0174533, 1e-6);
    EXPECT_EQ(CString(result.label), CString("   46.10"));

    start = Box(kHitOrigin, 0);
    result = ApplyDragResult(start, {}, {12.7, -3.2}, {}, snap);
    // The fraction is dropped towards zero on both axes: 12.7 becomes 12 and -3.2 becomes -3,
    // where rounding down would give -4.
    EXPECT_DOUBLE_EQ(result.origin.x, 12);
    EXPECT_DOUBLE_EQ(result.origin.y, -3);
    EXPECT_EQ(CString(result.label), CString("   12    -3"));
}

} // namespace
