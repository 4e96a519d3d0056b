#pragma once

#include "platform/base/WinTypes.h"

// number * numerator / denominator with a 64-bit intermediate, rounded half
// away from zero as the platform rounds; -1 for a zero denominator or a result
// that does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);
