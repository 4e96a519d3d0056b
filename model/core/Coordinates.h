// Computed doubles turned into 32-bit coordinates and sizes.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>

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
