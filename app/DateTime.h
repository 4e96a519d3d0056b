// Dates as the settings keep them: local time written "%m/%d/%Y %H:%M:%S"
// (03/07/2014 18:05:09), the form the installer's step writes too.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <ctime>

// Reads the six fields into `time`. Fewer than six: TRUE and `time` as it
// was (callers preset it to 0). A two-digit year below 50 is 20xx, else
// 19xx. A field out of range is a damaged date: the user is told, `time`
// becomes 0 and the result is FALSE.
BOOL ParseDateTime(const char* text, time_t& time);
// The local time in the stored form; always TRUE.
BOOL FormatDateTime(time_t time, CString& text);
