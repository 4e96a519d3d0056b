// CSS lengths of published style rules: pixel lengths are written in em of
// the project's em base size, other units as they stand.
#pragma once

#include "platform/base/CString.h"

// "2.50em" for 25 and a unit beginning with "px"; "%d%s" of the value and
// the unit for any other unit ("25%").
CString FormatCSSLength(int value, const char* unit);

// "font-size:%dpt;" of the size in screen pixels for the unit "pt"; "%d%s"
// of the value and the unit for any other unit ("px" included).
CString FormatFontSize(int value, const char* unit);
