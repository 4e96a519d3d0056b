// The rubber band's adjust step.
#include "app/view/RubberBand.h"

#include <gtest/gtest.h>

namespace {

TEST(RubberBand, AdjustSnapsAndSquares) {
    struct Case {
        const char* what;
        bool locked, shift, snapOn;
        // In these cases handle 0 drags the top-left corner, 2 the bottom-right, 7 the left edge,
        // and 8 moves the whole band.
        int handle;
        RECT in;
        RECT expected;
        bool adjusted;
    } cases[] = {
        {"neither shift nor snap: untouched",
         false,
         false,
         false,
         2,
         {3, 4, 57, 38},
         {3, 4, 57, 38},
         false},
        {"locked object: untouched", true, true, true, 2, {3, 4, 57, 38}, {3, 4, 57, 38}, false},
        {"shift, snap off: square of the larger side",
         false,
         true,
         false,
         2,
         {0, 0, 100, 40},
         {0, 0, 100, 100},
         true},
        {"shift on the top-left corner",
         false,
         true,
         false,
         0,
         {10, 10, 50, 90},
         {-30, 10, 50, 90},
         true},
        {"snap moves only the dragged edges",
         false,
         false,
         true,
         2,
         {3, 4, 57, 38},
         {3, 4, 50, 30},
         true},
        {"snap on the left edge", false, false, true, 7, {13, 4, 57, 38}, {10, 4, 57, 38}, true},
        {"snap truncates towards zero",
         false,
         false,
         true,
         0,
         {-13, -7, 57, 38},
         {-10, 0, 57, 38},
         true},
        {"moving the band keeps its size",
         false,
         false,
         true,
         8,
         {13, 24, 57, 38},
         {10, 20, 54, 34},
         true},
        {"shift adds nothing to a move",
         false,
         true,
         false,
         8,
         {13, 24, 57, 38},
         {10, 20, 54, 34},
         true},
        {"a flat band is widened first",
         false,
         true,
         false,
         6,
         {10, 20, 60, 21},
         {10, 19, 60, 69},
         true},
    };
    for (const Case& c : cases) {
        // A fresh state keeps the default snap step, and the expected numbers go with steps of
        // ten: 57 becomes 50, 38 becomes 30 and -7 becomes 0. Shift takes the longer side and
        // keeps the opposite corner: {10, 10, 50, 90} is 80 high, so the left edge goes to 50 - 80
        // = -30. The flat band first gets its top at 19, then the height 50 of its width, ending
        // at 69.
        BandAdjust state;
        state.locked = c.locked;
        state.shift = c.shift;
        state.snapOn = c.snapOn;
        // The adjustment works in place, so it gets a copy and the table keeps its input.
        RECT rect = c.in;
        const BandAdjustResult result = AdjustRect(state, c.handle, rect);
        EXPECT_EQ(result.adjusted, c.adjusted) << c.what;
        EXPECT_EQ(rect.left, c.expected.left) << c.what;
        EXPECT_EQ(rect.top, c.expected.top) << c.what;
        EXPECT_EQ(rect.right, c.expected.right) << c.what;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
    }
    BandAdjust shift;
    shift.shift = true;
    RECT rect = {0, 0, 100, 40};
    const BandAdjustResult result = AdjustRect(shift, 2, rect);
    EXPECT_EQ(CString(result.status), CString("handle: 2 "));
    // The centre belongs to the adjusted square, 100 by 100; the rectangle passed in would have
    // given a y of 20.
    EXPECT_EQ(result.centre.x, 50);
    EXPECT_EQ(result.centre.y, 50);
}

} // namespace
