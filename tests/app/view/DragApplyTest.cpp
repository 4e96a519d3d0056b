// Handle drags applied to a rectangle on the page.
#include "app/view/DragApply.h"
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace view_test {
namespace {

// Runs a drag on a real object on the page: a snapshot is taken at the grab point, then one mouse
// position is applied to it. Each test gets a new 100 x 50 box.
class DragApplyTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_box = AddBox(RECT{100, 100, 200, 150}, RGB(0, 0, 255));
    }
    // Reads the corners anew on each call, so a value needed from before a drag has to be kept by
    // the caller. Index 0 is the top left and 2 the bottom right.
    POINT Corner(int index) {
        POINT corners[4];
        m_box->GetCornerPoints(corners);
        return corners[index];
    }
    void Drag(int kind, int handle, POINT from, POINT to, DragModifiers modifiers = {},
              SnapState snap = {}) {
        // The snapshot is taken per drag, so a second Drag in a test starts from what the first
        // one left behind.
        const ObjectDrag drag = TakeDragSnapshot(*m_box, kind, handle, from);
        ApplyDrag(*m_box, drag, to, modifiers, snap, &m_label);
    }
    CQELObject* m_box = nullptr;
    CString m_label;
};

::testing::AssertionResult Near(POINT actual, POINT expected) {
    // Allows one unit per axis for rounding to whole points.
    if (std::abs(actual.x - expected.x) <= 1 && std::abs(actual.y - expected.y) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") not near ("
                                         << expected.x << ", " << expected.y << ")";
}

TEST_F(DragApplyTest, BodyDragMovesByTheMouseTravel) {
    const POINT topLeft = Corner(0);
    Drag(kHitBody, 0, POINT{150, 125}, POINT{180, 105});
    EXPECT_TRUE(Near(Corner(0), POINT{topLeft.x + 30, topLeft.y - 20}));
}

TEST_F(DragApplyTest, CornerKeepsAspectAndEdgeWithCtrlToo) {
    const POINT topLeft = Corner(0);
    // The mouse asks for 200 / 100 = 2 across and 60 / 50 = 1.2 down. The larger factor wins on
    // both axes, so the corner ends at 100 down, not 60.
    Drag(kHitScale, 2, Corner(2), POINT{topLeft.x + 200, topLeft.y + 60});
    double x = 0, y = 0;
    m_box->GetScale(x, y);
    EXPECT_NEAR(x, 2, 0.02);
    EXPECT_NEAR(y, 2, 0.02);
    EXPECT_TRUE(Near(Corner(0), topLeft)) << "the anchor stays";
    EXPECT_TRUE(Near(Corner(2), POINT{topLeft.x + 200, topLeft.y + 100}));

    DragModifiers ctrl;
    ctrl.ctrl = true;
    const POINT anchor = Corner(3);
    // The box is already at scale 2, yet 300 units of width mean scale 3 of the original 100. Ctrl
    // makes the edge handle take the height along, and corner 3 stays put.
    Drag(kHitScale, 5, Corner(1), POINT{topLeft.x + 300, topLeft.y}, ctrl);
    m_box->GetScale(x, y);
    EXPECT_NEAR(x, 3, 0.03);
    EXPECT_NEAR(y, 3, 0.03);
    EXPECT_TRUE(Near(Corner(3), anchor));
}

TEST_F(DragApplyTest, RotationSnapsToTheGridStep) {
    double ox = 0, oy = 0;
    m_box->GetOriginViewPoint(ox, oy);
    const POINT origin = {LONG(std::lround(ox)), LONG(std::lround(oy))};
    SnapState snap;
    snap.snapOn = true;
    snap.gridSpacing = 20; // a step of 3 degrees
    // 46.5 degrees around the origin is cut to 45.
    const double angle = 46.5 / 57.2958;
    // The target lies 1000 units out, so rounding it to whole points shifts the angle by only a
    // few hundredths of a degree and cannot cross a step.
    Drag(kHitRotate, 0, POINT{origin.x + 100, origin.y},
         POINT{origin.x + LONG(std::lround(1000 * std::cos(angle))),
               origin.y + LONG(std::lround(1000 * std::sin(angle)))},
         {}, snap);
    EXPECT_NEAR(m_box->GetRotation() * 57.2958, 45, 0.001);
    EXPECT_EQ(CString(m_label), CString("   45.00"));
}

TEST_F(DragApplyTest, LockedObjectDoesNotMove) {
    m_box->SetLock(1);
    const POINT topLeft = Corner(0);
    const ObjectDrag drag = TakeDragSnapshot(*m_box, kHitBody, 0, POINT{150, 125});
    // The travel of (40, 60) would show if it were applied. The refusal is reported by the return
    // value, and a null label is accepted.
    EXPECT_FALSE(ApplyDrag(*m_box, drag, POINT{190, 185}, {}, {}, nullptr));
    EXPECT_TRUE(Near(Corner(0), topLeft));
}

TEST_F(DragApplyTest, OriginMovesAndTheOutlineStays) {
    const POINT topLeft = Corner(0);
    // The origin goes to the mouse position while the corner stays, so the transform has to make
    // up for the moved origin.
    Drag(kHitOrigin, 0, POINT{150, 125}, POINT{110, 140});
    double ox = 0, oy = 0;
    m_box->GetOriginViewPoint(ox, oy);
    EXPECT_NEAR(ox, 110, 1.5);
    EXPECT_NEAR(oy, 140, 1.5);
    EXPECT_TRUE(Near(Corner(0), topLeft));
}

} // namespace
} // namespace view_test
