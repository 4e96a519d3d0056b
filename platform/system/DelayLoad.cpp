#include "platform/system/DelayLoad.h"

#include "platform/system/DynamicLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// The handle, opened on first need. Two threads that race both open it; the
// loader counts the second opening and hands back the same library.
void* OpenLibrary(DelayLoadedLibrary& library, std::string* why) {
    void* handle = library.handle.load(std::memory_order_acquire);
    if (handle)
        return handle;
    ::dlerror();
    handle = LoadSystemLibrary(library.fileName);
    if (!handle) {
        if (why) {
            const char* reason = ::dlerror();
            *why = reason ? reason : "the library was not found";
        }
        return nullptr;
    }
    if (library.opened)
        library.opened(handle);
    library.handle.store(handle, std::memory_order_release);
    return handle;
}

[[noreturn]] void CannotLoad(const DelayLoadedLibrary& library, const char* name,
                             const std::string& why) {
    std::fprintf(stderr, "%s: %s (%s) cannot be loaded: %s\n", program_invocation_short_name,
                 library.fileName, name, why.c_str());
    std::fflush(stderr);
    // As the dynamic linker ends a program whose library is missing: no exit
    // handlers, which may themselves call into the library.
    std::_Exit(127);
}

} // namespace

void* FindDelayLoadedFunction(DelayLoadedLibrary& library, std::atomic<void*>& slot,
                              const char* name) {
    std::string why;
    void* handle = OpenLibrary(library, &why);
    if (!handle)
        CannotLoad(library, name, why);
    ::dlerror();
    void* function = ::dlsym(handle, name);
    if (!function) {
        const char* reason = ::dlerror();
        CannotLoad(library, name, reason ? reason : "the function was not found");
    }
    slot.store(function, std::memory_order_release);
    return function;
}

bool DelayLoadedLibraryOpens(DelayLoadedLibrary& library, std::string* why) {
    return OpenLibrary(library, why) != nullptr;
}
