// Computed doubles turned into 32-bit coordinates and sizes.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <initializer_list>

// Truncation toward zero. Values beyond the 32-bit range saturate and NaN
// gives 0, so that a degenerate matrix, view or scale yields a far-away point
// instead of an undefined conversion.
inline LONG TruncateCoordinate(double value) {
    if (value != value)
        return 0;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    return static_cast<LONG>(value);
}

// Sizes from a damaged file's coordinates: the distance between two
// coordinates, and the sum of two sizes, taken in 64 bits and held to the
// 32-bit range instead of overflowing.
inline LONG SaturateCoordinate(int64_t value) {
    if (value <= INT32_MIN)
        return INT32_MIN;
    if (value >= INT32_MAX)
        return INT32_MAX;
    return static_cast<LONG>(value);
}
inline LONG SaturatingDistance(LONG from, LONG to) {
    const int64_t difference = int64_t(to) - int64_t(from);
    return SaturateCoordinate(difference < 0 ? -difference : difference);
}
inline LONG SaturatingAdd(LONG a, LONG b) {
    return SaturateCoordinate(int64_t(a) + int64_t(b));
}

// No raster reaches past this distance from the origin: a box that does (a
// damaged file's coordinates or scales) is neither drawn nor laid out, which
// keeps the drawing code's box arithmetic in range.
inline constexpr int64_t kDrawableLimit = int64_t(1) << 29;
inline bool IsWithinDrawableRange(const RECT& box) {
    for (const LONG edge : {box.left, box.top, box.right, box.bottom})
        if (edge > kDrawableLimit || edge < -kDrawableLimit)
            return false;
    return true;
}
