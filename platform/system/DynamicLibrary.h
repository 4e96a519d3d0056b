// Loading the program's own shared libraries by file name, in the manner of the
// platform's library calls, over dlopen.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>

using HMODULE = void*;
using FARPROC = void (*)();

// The path is 8-bit as the program holds it and must be absolute: a plain or
// relative name would be looked up in places the program does not control, so
// it is refused with null. Symbols resolve now and stay local to the library.
HMODULE LoadLibrary(const char* path);
// Null for a missing symbol or library.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// The folder of the running executable (native, ending with '/'); empty when
// it cannot be found.
std::string GetExecutableFolder();
