/*
 * Leaves a short text report on disk when the process dies of a fatal signal or an unhandled C++
 * termination. InstallProcessCrashHandlers does the work that needs allocation up front: it fixes
 * the report path and version in static buffers, then registers the handlers. Both handlers end in
 * WriteDumpAndExit, which reads those buffers, writes through raw descriptors and never returns.
 * Signal handlers are shared by the process but alternate stacks belong to one thread, so each
 * further thread has to call InstallThreadCrashHandlers itself.
 */
#include "app/CrashHandler.h"

#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS};
constexpr int kBacktraceDepth = 64;
constexpr size_t kPathSize = 4096;
constexpr size_t kVersionSize = 64;

// Filled at installation, only read by the handlers.
char g_dumpPath[kPathSize];
char g_version[kVersionSize];
volatile sig_atomic_t g_handling = 0;

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    default:
        return "unknown";
    }
}

// Async-signal-safe writers: no allocation, no stdio.
void WriteText(int file, const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t written = ::write(file, text, length);
        // A short write resumes where it stopped; an error or a zero result abandons the text, so
        // the handler cannot loop forever.
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

// Remainders come out lowest digit first and are then copied in reverse: 26 in base 16 gives 'a',
// '1' and is written as "0x1a". The do-while makes zero print one digit.
void WriteNumber(int file, unsigned long long value, unsigned base) {
    char digits[32];
    size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0 && count < sizeof digits);
    char text[36];
    size_t length = 0;
    if (base == 16) {
        text[length++] = '0';
        text[length++] = 'x';
    }
    while (count > 0)
        text[length++] = digits[--count];
    text[length] = '\0';
    WriteText(file, text);
}

[[noreturn]] void WriteDumpAndExit(int signal, const void* address, const char* reason) {
    // A fault while reporting one ends the process at once.
    if (g_handling)
        ::_exit(1);
    g_handling = 1;
    // Each report replaces the last one and is readable by its owner only. A symbolic link at the
    // path makes the open fail, and the process then exits without a report.
    int file = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file >= 0) {
        WriteText(file, "QELTobbinV2 crash report\nversion: ");
        WriteText(file, g_version);
        WriteText(file, "\nreason: ");
        WriteText(file, reason);
        WriteText(file, "\nsignal: ");
        WriteNumber(file, unsigned(signal), 10);
        WriteText(file, " ");
        // OnTerminate passes 0, as no signal is involved.
        WriteText(file, signal ? SignalName(signal) : "none");
        WriteText(file, "\naddress: ");
        WriteNumber(file, reinterpret_cast<unsigned long long>(address), 16);
        WriteText(file, "\nbacktrace:\n");
        void* frames[kBacktraceDepth];
        int depth = ::backtrace(frames, kBacktraceDepth);
        ::backtrace_symbols_fd(frames, depth, file);
        ::close(file);
    }
    ::_exit(1);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    WriteDumpAndExit(signal, info ? info->si_addr : nullptr, "fatal signal");
}

void OnTerminate() {
    WriteDumpAndExit(0, nullptr, "terminate");
}

void CopyInto(char* target, size_t size, const std::string& text) {
    // One byte is kept for the terminator, so longer text is cut: a 64-byte buffer holds 63
    // characters. The size must not be 0.
    const size_t count = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

} // namespace

void InstallProcessCrashHandlers(const char* dumpFolder, const char* programVersion) {
    std::string folder = dumpFolder && *dumpFolder ? dumpFolder : GetApplicationDataFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    EnsureNativeFolderExists(folder, 0700);
    // Both buffers must be filled before the handlers are registered, since a crash may come right
    // after.
    CopyInto(g_dumpPath, sizeof g_dumpPath, folder + kCrashDumpFileName);
    CopyInto(g_version, sizeof g_version, programVersion ? programVersion : "");
    // The first backtrace loads the unwinder; that must not happen in a handler.
    void* frame[1];
    ::backtrace(frame, 1);

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK lets the handler run after a stack overflow, when the thread's own stack has no
    // room left.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    InstallThreadCrashHandlers();
}

void InstallThreadCrashHandlers() {
    thread_local bool installed = false;
    if (installed)
        return;
    // Large enough for the report's own frames; kept for the thread's life.
    const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
    stack_t stack = {};
    stack.ss_sp = new char[size];
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) == 0)
        installed = true;
    std::set_terminate(OnTerminate);
}
