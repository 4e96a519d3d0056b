// The program-wide switch that lets the link editors add the addresses they
// are given to the URL history; on when the program starts.
#pragma once

#include "platform/base/WinTypes.h"

BOOL GetAddURLsToHistory();
void SetAddURLsToHistory(BOOL on);
