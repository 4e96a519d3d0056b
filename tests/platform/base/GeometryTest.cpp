/*
 * Checks rectangle containment, combination and wrapping arithmetic, and how colours are packed.
 * Rectangles are half-open, so one that ends at x = 10 shares no point with one that starts there.
 * The wrapping test makes the same moves through the free functions and the class and compares the
 * results.
 */
#include "platform/base/Geometry.h"
#include "platform/base/Color.h"

#include <gtest/gtest.h>

TEST(Rectangles, RightAndBottomEdgesLieOutside) {
    CRect rect(10, 20, 30, 40);
    struct Case {
        POINT point;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{29, 39}, true}, {{30, 20}, false}, {{10, 40}, false}, {{9, 25}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(rect.PtInRect(c.point)), c.inside) << c.point.x << "," << c.point.y;
}

TEST(Rectangles, IntersectAndUnionTreatEmptyRectanglesAsNothing) {
    CRect a(0, 0, 10, 10);
    CRect touching(10, 0, 20, 10);
    // Starts with other values, so the failed intersection must actively clear it.
    CRect result(1, 2, 3, 4);
    EXPECT_FALSE(result.IntersectRect(&a, &touching)); // shared edge only
    EXPECT_TRUE(result.IsRectNull());
    EXPECT_TRUE(result.IntersectRect(&a, CRect(5, 5, 15, 15)));
    EXPECT_EQ(result, CRect(5, 5, 10, 10));

    CRect empty(50, 50, 50, 60);
    EXPECT_TRUE(result.UnionRect(&a, &empty)); // the empty one does not stretch the union
    EXPECT_EQ(result, a);
    EXPECT_TRUE(result.UnionRect(&a, &touching));
    EXPECT_EQ(result, CRect(0, 0, 20, 10));

    CRect flipped(10, 10, 0, 0);
    EXPECT_TRUE(flipped.IsRectEmpty());
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, a);
}

TEST(Colours, ComponentsAndPaletteFlag) {
    COLORREF colour = RGB(0x12, 0x34, 0x56);
    // Red sits in the lowest byte and blue in the third, so the hex digits read in reverse order.
    EXPECT_EQ(colour, 0x00563412u);
    EXPECT_EQ(GetRValue(colour), 0x12);
    EXPECT_EQ(GetGValue(colour), 0x34);
    EXPECT_EQ(GetBValue(colour), 0x56);
    EXPECT_EQ(PALETTERGB(0x12, 0x34, 0x56), 0x02563412u);
}

// Huge offsets and widths (a damaged file's) wrap around as the system's
// rectangle calls do instead of overflowing.
TEST(Rectangles, MovingAndGrowingWrapAround) {
    RECT rect{-813695996, 0, 2000000000, 10};
    ASSERT_TRUE(InflateRect(&rect, 1627389952, 0));
    // The expected value is computed unsigned, where wrapping is defined; the same signed
    // subtraction would be undefined behaviour.
    EXPECT_EQ(rect.left, int32_t(uint32_t(-813695996) - 1627389952u));
    EXPECT_EQ(rect.right, int32_t(2000000000u + 1627389952u));
    ASSERT_TRUE(OffsetRect(&rect, INT32_MAX, -1));
    EXPECT_EQ(rect.top, -1);
    CRect same(-813695996, 0, 2000000000, 10);
    same.InflateRect(1627389952, 0);
    same.OffsetRect(INT32_MAX, -1);
    EXPECT_TRUE(same.EqualRect(&rect));
}
