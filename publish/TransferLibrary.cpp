// The transfer library's calls that the upload engine and the run header
// make, opened on the first of them instead of linked: linked, the library
// and the two dozen libraries behind it would load with every run of every
// program, most of which never send a file. Each call here has the library's
// own name and meaning and passes straight on; when the library cannot be
// opened, a handle cannot be made and every call on one fails as the
// library's own calls fail.
#include "publish/TransferLibrary.h"

#include "platform/system/ChildLine.h"
#include "platform/system/DynamicLibrary.h"

// The header's type-checking macros would stand in for the definitions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <mutex>
#include <string>

// The option and information numbers are enumerations, as the library's own
// definitions of these calls take them before their one further argument.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

constexpr const char* kTransferLibrary = "libcurl.so.4";
constexpr const char* kNoTransferLibrary = "libcurl/none";
constexpr const char* kNotLoaded = "The transfer library libcurl.so.4 could not be loaded";

struct TransferCalls {
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyRecv)(CURL*, void*, size_t, size_t*) = nullptr;
    CURLcode (*easySend)(CURL*, const void*, size_t, size_t*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    char* (*easyUnescape)(CURL*, const char*, int, int*) = nullptr;
    void (*freeMemory)(void*) = nullptr;
    char* (*version)() = nullptr;
    curl_version_info_data* (*versionInfo)(CURLversion) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiTimeout)(CURLM*, long*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, struct curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMcode (*multiWakeup)(CURLM*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    // The library's version line, read as it opens: its first reading sets
    // up the directory and authentication libraries behind it, work that the
    // opening thread does instead of whichever thread asks next.
    std::string versionLine;
    bool loaded = false;
};

template <typename Function> void Bind(HMODULE library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(GetProcAddress(library, name));
}

// Opened once, on whichever thread asks first; it stays loaded.
const TransferCalls& Calls() {
    static const TransferCalls calls = [] {
        TransferCalls found;
        HMODULE library = LoadSystemLibrary(kTransferLibrary);
        if (!library)
            return found;
        Bind(library, "curl_easy_init", found.easyInit);
        Bind(library, "curl_easy_cleanup", found.easyCleanup);
        Bind(library, "curl_easy_setopt", found.easySetopt);
        Bind(library, "curl_easy_getinfo", found.easyGetinfo);
        Bind(library, "curl_easy_perform", found.easyPerform);
        Bind(library, "curl_easy_recv", found.easyRecv);
        Bind(library, "curl_easy_send", found.easySend);
        Bind(library, "curl_easy_strerror", found.easyStrerror);
        Bind(library, "curl_easy_unescape", found.easyUnescape);
        Bind(library, "curl_free", found.freeMemory);
        Bind(library, "curl_version", found.version);
        Bind(library, "curl_version_info", found.versionInfo);
        Bind(library, "curl_multi_init", found.multiInit);
        Bind(library, "curl_multi_cleanup", found.multiCleanup);
        Bind(library, "curl_multi_add_handle", found.multiAddHandle);
        Bind(library, "curl_multi_remove_handle", found.multiRemoveHandle);
        Bind(library, "curl_multi_perform", found.multiPerform);
        Bind(library, "curl_multi_timeout", found.multiTimeout);
        Bind(library, "curl_multi_poll", found.multiPoll);
        Bind(library, "curl_multi_wakeup", found.multiWakeup);
        Bind(library, "curl_multi_info_read", found.multiInfoRead);
        if (const char* line = found.version ? found.version() : nullptr)
            found.versionLine = line;
        // Handles come only from a library that has every call they need.
        found.loaded = found.easyInit && found.easyCleanup && found.easySetopt &&
                       found.easyGetinfo && found.easyPerform && found.easyRecv && found.easySend &&
                       found.easyStrerror && found.easyUnescape && found.freeMemory &&
                       found.multiInit && found.multiCleanup && found.multiAddHandle &&
                       found.multiRemoveHandle && found.multiPerform && found.multiTimeout &&
                       found.multiPoll && found.multiWakeup && found.multiInfoRead;
        return found;
    }();
    return calls;
}

// ---- The version line read by a child process ----

struct VersionChild {
    std::mutex mutex;
    CChildLine child;
    bool taken = false; // its answer was read, or it was given up
    std::string line;   // empty: it gave none
};

VersionChild& Child() {
    static VersionChild child;
    return child;
}

// What the child answers: empty when the library or its call cannot be had.
std::string VersionLineHere() {
    HMODULE library = LoadSystemLibrary(kTransferLibrary);
    using Version = char* (*)();
    Version version = nullptr;
    if (library)
        Bind(library, "curl_version", version);
    const char* line = version ? version() : nullptr;
    return line ? std::string(line) : std::string();
}

// Whether a child has the line, or had it already.
bool AskChildForVersionLine() {
    VersionChild& state = Child();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.taken)
        return !state.line.empty();
    return state.child.Started() || state.child.Start(VersionLineHere);
}

// The child's line, read once (waiting for it) and kept; null when no child
// was asked or it gave none. `giveUp` ends a child whose line is not wanted.
const std::string* VersionLineFromChild(bool giveUp = false) {
    VersionChild& state = Child();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.taken && state.child.Started()) {
        if (giveUp)
            state.child.Abandon();
        else
            state.line = state.child.Take();
        state.taken = true;
    }
    return state.line.empty() ? nullptr : &state.line;
}

} // namespace

TransferLibraryPreload::TransferLibraryPreload(Use use) {
    if (use == Use::kVersionLineOnly && AskChildForVersionLine()) {
        m_asked = true;
        return;
    }
    m_thread = std::thread([] { Calls(); });
}

TransferLibraryPreload::~TransferLibraryPreload() {
    if (m_thread.joinable())
        m_thread.join();
    // A run that ended before its header leaves no child behind.
    if (m_asked)
        VersionLineFromChild(true);
}

// The calls stand in for the library's own inside the program only: a
// program that exports its symbols (to its windows' library) must not offer
// them to the transfer library itself, whose calls to its own functions
// would then come here.
#pragma GCC visibility push(hidden)
extern "C" {

CURL* curl_easy_init() {
    const TransferCalls& calls = Calls();
    return calls.loaded ? calls.easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    if (handle && Calls().loaded)
        Calls().easyCleanup(handle);
}

// The option's number says the type of its one argument.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const TransferCalls& calls = Calls();
    if (!calls.loaded || !handle)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = calls.easySetopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = calls.easySetopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Callback = void (*)();
        result = calls.easySetopt(handle, option, va_arg(arguments, Callback));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = calls.easySetopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = calls.easySetopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const TransferCalls& calls = Calls();
    if (!calls.loaded || !handle)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* place = va_arg(arguments, void*);
    va_end(arguments);
    return calls.easyGetinfo(handle, info, place);
}

CURLcode curl_easy_perform(CURL* handle) {
    const TransferCalls& calls = Calls();
    return calls.loaded && handle ? calls.easyPerform(handle) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_recv(CURL* handle, void* buffer, size_t length, size_t* received) {
    const TransferCalls& calls = Calls();
    if (received)
        *received = 0;
    return calls.loaded && handle ? calls.easyRecv(handle, buffer, length, received)
                                  : CURLE_FAILED_INIT;
}

CURLcode curl_easy_send(CURL* handle, const void* buffer, size_t length, size_t* sent) {
    const TransferCalls& calls = Calls();
    if (sent)
        *sent = 0;
    return calls.loaded && handle ? calls.easySend(handle, buffer, length, sent)
                                  : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
    const TransferCalls& calls = Calls();
    return calls.loaded ? calls.easyStrerror(code) : kNotLoaded;
}

char* curl_easy_unescape(CURL* handle, const char* text, int length, int* outLength) {
    const TransferCalls& calls = Calls();
    return calls.loaded && handle ? calls.easyUnescape(handle, text, length, outLength) : nullptr;
}

// Only the library hands out what this frees.
void curl_free(void* pointer) {
    if (pointer && Calls().loaded)
        Calls().freeMemory(pointer);
}

char* curl_version() {
    if (const std::string* line = VersionLineFromChild())
        return const_cast<char*>(line->c_str());
    const TransferCalls& calls = Calls();
    return const_cast<char*>(calls.versionLine.empty() ? kNoTransferLibrary
                                                       : calls.versionLine.c_str());
}

curl_version_info_data* curl_version_info(CURLversion age) {
    const TransferCalls& calls = Calls();
    return calls.versionInfo ? calls.versionInfo(age) : nullptr;
}

// The session drives its transfers through a multi handle of its own.
CURLM* curl_multi_init() {
    const TransferCalls& calls = Calls();
    return calls.loaded ? calls.multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const TransferCalls& calls = Calls();
    return calls.loaded && multi ? calls.multiCleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const TransferCalls& calls = Calls();
    return calls.loaded && multi ? calls.multiAddHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const TransferCalls& calls = Calls();
    return calls.loaded && multi ? calls.multiRemoveHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const TransferCalls& calls = Calls();
    if (running)
        *running = 0;
    return calls.loaded && multi ? calls.multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_timeout(CURLM* multi, long* milliseconds) {
    const TransferCalls& calls = Calls();
    if (milliseconds)
        *milliseconds = -1;
    return calls.loaded && multi ? calls.multiTimeout(multi, milliseconds) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd* extra, unsigned int extraCount,
                          int milliseconds, int* ready) {
    const TransferCalls& calls = Calls();
    if (ready)
        *ready = 0;
    return calls.loaded && multi ? calls.multiPoll(multi, extra, extraCount, milliseconds, ready)
                                 : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const TransferCalls& calls = Calls();
    return calls.loaded && multi ? calls.multiWakeup(multi) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const TransferCalls& calls = Calls();
    if (queued)
        *queued = 0;
    return calls.loaded && multi ? calls.multiInfoRead(multi, queued) : nullptr;
}

} // extern "C"
#pragma GCC visibility pop
