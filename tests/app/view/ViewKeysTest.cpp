// Arrow keys, their accelerating step, and the zoom arithmetic.
#include "app/view/ViewKeys.h"
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace view_test {
namespace {

TEST(ViewKeys, HeldArrowAcceleratesAndANewPressStartsAgain) {
    // The repeat count is static and outlives a test, so it is cleared before the first press.
    CKeyRepeat::Reset();
    // False marks a new press and true a repeat from a held key. With the 45 repeats below this
    // makes 46 steps: ten of 1, five each of 2 and 4, ten each of 6 and 8, and six of 10.
    std::vector<int> steps = {CKeyRepeat::OnKeyDown(false)};
    for (int repeat = 1; repeat <= 45; ++repeat)
        steps.push_back(CKeyRepeat::OnKeyDown(true));
    // The first press and nine repeats move by 1, then 2, 4, 6, 8 and 10.
    const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  2,  2,  2,  2, 2, 4,
                                       4, 4, 4, 4, 6, 6, 6, 6, 6,  6,  6,  6,  6,  6, 8, 8,
                                       8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 10, 10, 10, 10};
    EXPECT_EQ(steps, expected);
    // A new press drops from step 10 straight back to 1 and clears the count.
    EXPECT_EQ(CKeyRepeat::OnKeyDown(false), 1);
    EXPECT_EQ(CKeyRepeat::Count(), 0);
}

TEST(ViewKeys, ArrowRotationFoldsCutsAndResets) {
    // The turn grows with the square of the step, at 0.1 degrees: step 2 turns by 0.4 and step 10
    // by 10. Fine makes step 1 turn by 0.01. Right and Down add, Left and Up subtract. Results
    // below 0 wrap, so 0 becomes 359.9, but passing 360 gives 0 and not the remainder. With the
    // opposite key held the angle is 0 whatever it was.
    struct Case {
        double degrees;
        ArrowKey key;
        int step;
        bool fine, opposite;
        double expected;
    } cases[] = {
        {10, ArrowKey::Right, 1, false, false, 10.1},
        {10, ArrowKey::Left, 1, false, false, 9.9},
        {10, ArrowKey::Up, 2, false, false, 9.6},
        {10, ArrowKey::Down, 10, false, false, 20},
        {0, ArrowKey::Left, 1, false, false, 359.9},
        {359.95, ArrowKey::Right, 1, false, false, 0},
        {10, ArrowKey::Right, 1, true, false, 10.01},
        {-30, ArrowKey::Right, 1, false, false, 330.1},
        {123, ArrowKey::Left, 4, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ArrowRotation(c.degrees, c.key, c.step, c.fine, c.opposite), c.expected, 1e-6)
            << c.degrees << " step " << c.step;
}

using ViewArrowKeys = ViewTest;

TEST_F(ViewArrowKeys, MoveResizeAndRotateTheObject) {
    CQELObject* box = AddBox(RECT{100, 100, 200, 150}, RGB(0, 0, 255));
    double x0 = 0, y0 = 0;
    // The starting position is read first, so the move is checked as a difference.
    box->GetViewPosition(x0, y0);
    CString status = ApplyArrowKey(*box, ArrowKey::Left, 6, {}, nullptr);
    double x = 0, y = 0;
    box->GetViewPosition(x, y);
    EXPECT_DOUBLE_EQ(x, x0 - 6);
    EXPECT_DOUBLE_EQ(y, y0);
    CString expected;
    expected.Format("Move x: %.0f  y: %.0f", x, y);
    EXPECT_EQ(status, expected);

    ArrowModifiers shift;
    shift.shift = true;
    bool modified = false;
    status = ApplyArrowKey(*box, ArrowKey::Right, 4, shift, &modified);
    // In render mode 1 the object is resized through its scale, 104 / 100 = 1.04. Otherwise its
    // geometry itself becomes 104 wide, and modified reports that change.
    if (box->GetRenderMode() == 1) {
        box->GetScale(x, y);
        EXPECT_NEAR(x, 1.04, 1e-9);
        EXPECT_NEAR(y, 1.0, 1e-9);
        EXPECT_EQ(status, CString("Scale x: 1.04  y: 1.00"));
    } else {
        EXPECT_TRUE(modified);
        EXPECT_EQ(box->GetGeometryWidth(), 104);
        EXPECT_EQ(box->GetGeometryHeight(), 50);
    }

    ArrowModifiers ctrl;
    ctrl.ctrl = true;
    status = ApplyArrowKey(*box, ArrowKey::Right, 10, ctrl, nullptr);
    // The rotation is kept in radians, so it is turned into degrees here; step 10 turns by 10
    // degrees.
    EXPECT_NEAR(box->GetRotation() * 57.2958, 10, 1e-4);
    EXPECT_EQ(status, CString("Rotate : 10.00 deg."));
    // Ctrl+Left with Left and Right held: rotation 0.
    ctrl.oppositeHeld = true;
    ApplyArrowKey(*box, ArrowKey::Left, 1, ctrl, nullptr);
    EXPECT_DOUBLE_EQ(box->GetRotation(), 0);
}

TEST(ViewZoom, StepsLandOnOneAndClampWithABeep) {
    // A step multiplies or divides by 1.25, but one that would cross 1 stops there: 0.9 would
    // become 1.125 and gives 1.0. Past 100 or 0.001 the factor stays at the limit and beeps, as
    // with 90, which would become 112.5.
    struct Case {
        bool in;
        double factor;
        double expected;
        bool beep;
    } cases[] = {
        {true, 0.9, 1.0, false},     {true, 1.0, 1.25, false},  {true, 100, 100, true},
        {true, 90, 100, true},       {false, 1.1, 1.0, false},  {false, 1.0, 0.8, false},
        {false, 0.001, 0.001, true}, {false, 1.25, 1.0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // cases.
        bool beep = !c.beep;
        const double result = c.in ? ZoomInFactor(c.factor, kZoomStep, &beep)
                                   : ZoomOutFactor(c.factor, kZoomStep, &beep);
        EXPECT_DOUBLE_EQ(result, c.expected) << c.factor;
        EXPECT_EQ(beep, c.beep) << c.factor;
    }
}

TEST(ViewZoom, ZoomedPageGoesToOneAndAHalfAndBack) {
    ZoomedPage on = ApplyZoomedPage(true, 1.0);
    EXPECT_DOUBLE_EQ(on.factor, 1.5);
    EXPECT_DOUBLE_EQ(on.scale, 1.5);
    EXPECT_EQ(on.status, CString("Zoomed x 1.50"));
    // A factor already above 1 is kept; 1.5 is used when there is no zoom to go to.
    EXPECT_DOUBLE_EQ(ApplyZoomedPage(true, 2.0).scale, 2.0);
    ZoomedPage off = ApplyZoomedPage(false, on.factor);
    EXPECT_DOUBLE_EQ(off.scale, 1.0);
    // Switching off resets the scale but keeps the factor, so the next switch on returns to the
    // same zoom.
    EXPECT_DOUBLE_EQ(off.factor, 1.5);
    EXPECT_EQ(off.status, CString("Normal Zoom"));
}

} // namespace
} // namespace view_test
