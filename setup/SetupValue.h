// Writes or deletes one text value of the settings store, creating its key.
#pragma once

#include "platform/system/Registry.h"

// With `set` the value is written as text (its terminating zero included),
// without it the value is deleted. TRUE when that succeeded.
BOOL WriteSetupValue(HKEY root, const char* keyPath, const char* valueName, const char* text,
                     BOOL set);
