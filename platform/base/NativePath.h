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

// The program's 8-bit form of a file-system name that comes from outside
// (the command line, a file dialog, a drop, a file manager) when it holds
// it exactly: false for a name with a character Windows-1252 lacks or with
// bytes that are not UTF-8, which no 8-bit path of the program can name.
bool ProgramPathFromNative(std::string_view nativePath, CString& path);
// Why such a name is refused, naming it and its first character the
// program's names cannot hold; UTF-8 text, bytes that are not UTF-8 shown
// as \xNN.
std::string RefusedNameMessage(std::string_view nativePath);
// UTF-8 text (such a message) in the program's 8-bit text for its own
// boxes: a character Windows-1252 lacks is written as its code ("[U+65E5]")
// rather than as '?'.
CString ProgramTextOf(std::string_view utf8);
