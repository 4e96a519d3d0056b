// Text between the program's 8-bit strings (Windows-1252) and wx's.
#pragma once

#include "platform/base/CString.h"

#include <wx/string.h>

wxString ToWx(const char* text);
CString FromWx(const wxString& text);
