// System libraries that most runs never call into (drawing text, ciphers)
// are opened on the first call of one of their functions instead of being
// linked: linked, each would be mapped and relocated with every start of
// every program. DelayLoadDrawing.cpp and DelayLoadCrypto.cpp define each
// function the program calls under the library's own name and prototype;
// the definition finds the library's function once and passes the call on.
//
// The definitions stay hidden inside each executable and shared library, so
// they never stand in for the calls of a library that links the real one
// (the toolkit of the program's windows, a host process of the thumbnail
// library). Where the library is already loaded, opening it finds it.
#pragma once

#include <atomic>
#include <string>

struct DelayLoadedLibrary {
    // The versioned file name, found where the dynamic linker finds the
    // program's own dependencies.
    const char* fileName;
    // Called once the library is open, before any of its functions is found.
    void (*opened)(void* handle) = nullptr;
    std::atomic<void*> handle{nullptr};
};

// The library's function `name`, found on the first call and kept in `slot`.
// A library or function that cannot be found ends the process as the dynamic
// linker would have at start: a line on standard error naming both and the
// loader's reason, then exit code 127.
void* FindDelayLoadedFunction(DelayLoadedLibrary& library, std::atomic<void*>& slot,
                              const char* name);

inline void* DelayLoadedFunction(DelayLoadedLibrary& library, std::atomic<void*>& slot,
                                 const char* name) {
    void* function = slot.load(std::memory_order_acquire);
    return function ? function : FindDelayLoadedFunction(library, slot, name);
}

// Whether the library opens, for callers that have a failure road of their
// own; `why` gets the loader's reason when it does not.
bool DelayLoadedLibraryOpens(DelayLoadedLibrary& library, std::string* why);

// The cipher library (protected pages, the secret protection, the hosting
// wizard's envelopes); `why` gets a sentence naming it and the reason.
bool CipherLibraryOpens(std::string* why);

// One definition per function: the library's name and prototype (the
// compiler holds it against the header's declaration), hidden from the
// dynamic symbol table, passing the call to the library's own function. The
// name stands in parentheses because some headers also define it as a macro.
#define QEL_DELAY_LOADED(library, Result, name, parameters, arguments)                             \
    __asm__(".hidden " #name);                                                                     \
    extern "C" Result(name) parameters {                                                           \
        static constinit std::atomic<void*> function{nullptr};                                     \
        return reinterpret_cast<decltype(&::name)>(DelayLoadedFunction(library, function, #name))  \
            arguments;                                                                             \
    }
