// The program's string table: message texts looked up by resource id. Each
// deliverable registers its own texts at start-up.
#pragma once

#include "platform/base/WinTypes.h"

namespace StringTable {

// Sets or replaces the text of an id.
void Set(UINT id, const char* text);
// The text of an id, or null when none is registered.
const char* Find(UINT id);
void Clear();

} // namespace StringTable
