/*
 * Opens shared libraries and finds their functions through the dynamic linker, and finds the
 * folder the program runs from. A handle from either loader serves GetProcAddress and ends with
 * FreeLibrary, after which the function pointers taken from it must not be called.
 */
#include "platform/system/DynamicLibrary.h"

#include "platform/system/FileSystem.h"

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

HMODULE LoadLibrary(const char* path) {
    std::string nativePath = ToNativePath(path);
    if (nativePath.empty() || nativePath[0] != '/')
        return nullptr;
    return ::dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

HMODULE LoadSystemLibrary(const char* fileName) {
    if (!fileName || !*fileName || std::strchr(fileName, '/'))
        return nullptr;
    return ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name)
        return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) {
    if (!module)
        return FALSE;
    return ::dlclose(module) == 0 ? TRUE : FALSE;
}

std::string GetExecutableFolder() {
    // The link's length is unknown in advance; grow until it fits.
    for (size_t size = 1024; size <= 64 * 1024; size *= 4) {
        std::vector<char> buffer(size);
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // readlink cuts a long target without an error, so a completely filled buffer counts as
        // cut off, even if the target fitted exactly. The sizes tried are 1024, 4096, 16384 and
        // 65536 bytes.
        if (size_t(length) == buffer.size())
            continue;
        std::string path(buffer.data(), size_t(length));
        size_t slash = path.rfind('/');
        if (path.empty() || path[0] != '/' || slash == std::string::npos)
            return std::string();
        return path.substr(0, slash + 1);
    }
    return std::string();
}
