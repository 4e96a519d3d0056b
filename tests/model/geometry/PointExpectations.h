// Expectations on points and lists of points, which print both sides on a
// mismatch. POINT itself has no comparison; these predicates give it one
// for the tests alone.
#pragma once

#include "platform/base/Geometry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace point_expectations {

inline std::string Text(const POINT& point) {
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

inline std::string Text(const std::vector<POINT>& points) {
    std::string text = "{";
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? ", " : " ") + Text(points[i]);
    return text + " }";
}

inline bool Same(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

inline bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

template <typename Points>
::testing::AssertionResult SamePoints(const char* actualExpression, const char* expectedExpression,
                                      const Points& actual, const Points& expected) {
    if (Same(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpression << " is " << Text(actual) << ", "
                                         << expectedExpression << " is " << Text(expected);
}

} // namespace point_expectations

// `actual` and `expected` are equal points, or equal lists of points.
#define EXPECT_POINTS(actual, expected)                                                            \
    EXPECT_PRED_FORMAT2(::point_expectations::SamePoints, actual, expected)
