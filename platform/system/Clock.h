// The millisecond tick count and the local time, through one seam that tests
// replace: windows that act on elapsed time or on the clock's second read
// them here rather than from the system.
#pragma once

#include "platform/base/WinTypes.h"

#include <ctime>

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Milliseconds since an arbitrary start; wraps as a 32-bit count.
    virtual DWORD TickCount() = 0;
    virtual std::tm LocalTime() = 0;
};

DWORD GetTickCount();
std::tm GetLocalTimeNow();
// Installs a source (null restores the system's); returns the previous one,
// null for the system's.
ClockSource* SetClockSource(ClockSource* source);
