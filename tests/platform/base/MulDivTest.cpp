#include "platform/base/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

TEST(MulDiv, RoundsHalfAwayFromZeroAndFlagsZeroDivisorAndOverflow) {
    struct Case {
        int number, numerator, denominator, expected;
    } cases[] = {
        {1, 1, 2, 1},     // 0.5 rounds up
        {-1, 1, 2, -1},   // -0.5 rounds away from zero, not toward +inf
        {3, 1, 2, 2},     // 1.5
        {5, 1, 4, 1},     // 1.25 rounds down
        {7, 1, 4, 2},     // 1.75
        {1, -1, 2, -1},   // sign from the numerator
        {1, 1, -2, -1},   // sign from the denominator
        {-3, -1, 2, 2},   // two negatives
        {96, 72, 96, 72}, // point-size conversion
        {-12, 96, 72, -16},  {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // 64-bit intermediate
        {INT_MAX, 2, 1, -1},                                       // result too large
        {INT_MIN, 2, 1, -1}, {10, 10, 0, -1},                      // zero divisor
        {0, 5, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}
