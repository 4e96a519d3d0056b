// The desktop's chooser of an application for a page's content type, shown
// when a page to preview has no program registered for it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// TRUE with the chosen application's program when the user chose one.
BOOL ChooseApplicationForPage(const char* pagePath, const char* extension, CString& program);
