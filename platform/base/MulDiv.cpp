/*
 * Divides magnitudes and restores the sign last, so adding half the divisor rounds halves away
 * from zero: -7 * 1 / 2 gives (7 + 1) / 2 = 4, returned as -4.
 */
#include "platform/base/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    int64_t product = int64_t(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
    uint64_t divisor = denominator < 0 ? uint64_t(-int64_t(denominator)) : uint64_t(denominator);
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > uint64_t(std::numeric_limits<int>::max()))
        return -1;
    return negative ? int(-int64_t(quotient)) : int(quotient);
}
