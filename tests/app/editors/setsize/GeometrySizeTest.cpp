// The Set Size dialog's values without its window: the fields read against
// 1 .. 32000 with the range message, and the arrows' steps.
#include "app/editors/setsize/GeometrySize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reading stops at the first refused field. A width of 0 leaves the height at 100 although "80" is
// valid, while a bad height comes after the width was stored, so "150" with "-3" leaves 150 and
// 100.
TEST(GeometrySize, TheFieldsAreReadAgainstTheirBoundsWidthFirst) {
    const std::string range = "Please enter an integer between 1 and 32000.";
    struct Case {
        const char* width;
        const char* height;
        bool refused;
        // Compared just in the refused rows; the others carry kWidth as a filler.
        GeometrySizeField field;
        // Two messages are told apart: a number outside the bounds gets the range, while text that
        // is no integer, is empty or is too large to read as one, such as 99999999999, gets the
        // plain request.
        std::string message;
        int readWidth;
        int readHeight;
    } cases[] = {
        {"150", "80", false, GeometrySizeField::kWidth, "", 150, 80},
        {"1", "32000", false, GeometrySizeField::kWidth, "", 1, 32000},
        {" 42 ", "7", false, GeometrySizeField::kWidth, "", 42, 7},
        {"0", "80", true, GeometrySizeField::kWidth, range, 100, 100},
        {"32001", "80", true, GeometrySizeField::kWidth, range, 100, 100},
        {"150", "-3", true, GeometrySizeField::kHeight, range, 150, 100},
        {"150", "", true, GeometrySizeField::kHeight, "Please enter an integer.", 150, 100},
        {"12px", "80", true, GeometrySizeField::kWidth, "Please enter an integer.", 100, 100},
        {"99999999999", "80", true, GeometrySizeField::kWidth, "Please enter an integer.", 100,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        CGeometrySize size;
        // 100 differs from the values typed in the rows, so a field that was not written shows.
        size.width = 100;
        size.height = 100;
        const auto error = size.Read(c.width, c.height);
        ASSERT_EQ(error.has_value(), c.refused);
        if (error) {
            EXPECT_EQ(error->field, c.field);
            EXPECT_EQ(std::string(error->message.GetString()), c.message);
        }
        EXPECT_EQ(size.width, c.readWidth);
        EXPECT_EQ(size.height, c.readHeight);
    }
}

// The two ends differ: a step down from 1 stays at 1, but a step up from 32000 gives 32001.
TEST(GeometrySize, TheArrowsStepByOneNeverBelowOneAndPastTheTopUntilRead) {
    struct Case {
        int start;
        int direction;
        int result;
    } cases[] = {{100, 1, 101}, {100, -1, 99}, {1, -1, 1}, {2, -1, 1}, {32000, 1, 32001}};
    for (const Case& c : cases) {
        // Both fields run through the same rows, and the one not stepped must keep its start
        // value.
        for (GeometrySizeField field : {GeometrySizeField::kWidth, GeometrySizeField::kHeight}) {
            CGeometrySize size;
            size.width = size.height = c.start;
            size.Step(field, c.direction);
            const bool width = field == GeometrySizeField::kWidth;
            EXPECT_EQ(width ? size.width : size.height, c.result) << c.start;
            EXPECT_EQ(width ? size.height : size.width, c.start) << "the other field moved";
        }
    }
    // 32001 shown by the arrow is refused at the next reading.
    CGeometrySize size;
    // The height of 5 is valid, so the refusal comes from the width.
    EXPECT_TRUE(size.Read("32001", "5").has_value());
}

} // namespace
