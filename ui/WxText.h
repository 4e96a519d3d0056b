// Text between the program's 8-bit strings (Windows-1252) and wx's.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Collections.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

wxString ToWx(const char* text);
CString FromWx(const wxString& text);

// A path the desktop hands over (a file dialog's choice) in the program's
// 8-bit text; false, once the user has been told why, for a path that text
// cannot hold.
bool HeldPath(const wxString& path, CString& held, wxWindow* parent);
// All of `paths` or, when one of them cannot be held, none.
bool HeldPaths(const wxArrayString& paths, CStringArray& held, wxWindow* parent);
