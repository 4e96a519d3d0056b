// The media texts that the page styles write into media rules and link
// elements. The publisher derives them from the project's media settings
// (placeholders expanded); outside a run, and until it installs its own,
// they are the project's media settings as they stand.
#pragma once

#include "platform/base/CString.h"

CString GetAllMediaQuery();
CString GetMainMediaQuery();
CString GetMainAltMediaQuery();
// The media text of a section that has no media of its own.
const char* GetUnavailableMediaText();
