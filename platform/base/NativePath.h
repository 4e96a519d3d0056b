// Program file names are 8-bit (Windows-1252) and may use backslashes; the
// file system's names are UTF-8 with slashes. Every file the program opens
// goes through this mapping.
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <string_view>

// The file-system name of a program path: '\\' becomes '/' and the text becomes
// UTF-8. Empty (so that opening fails) for a null or empty path, a drive-letter
// path ("C:\\x", "C:x") and a network path ("\\\\server\\x", also with '/').
std::string ToNativePath(const char* path);
// The program's 8-bit form of a file-system name; characters Windows-1252
// lacks become '?'. Separators stay '/'.
CString FromNativePath(std::string_view nativePath);
