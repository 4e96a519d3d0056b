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
// A library of the system by its versioned file name ("libz.so.1"), found
// where the dynamic linker finds the program's own dependencies; for one the
// program needs only now and then, so that it does not load with the
// program. A name with a folder in it is refused with null.
HMODULE LoadSystemLibrary(const char* fileName);
// Null for a missing symbol or library.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// The folder of the running executable (native, ending with '/'); empty when
// it cannot be found.
std::string GetExecutableFolder();
