// Last-chance handlers for a fatal error: a crash report "crashdump.dmp" (the
// signal, the faulting address, a backtrace and the program's version) is
// written into the user's data folder, and the process ends with exit code 1.
// Nothing in the program installs them; a build that wants crash reports
// installs them first thing at start-up.
#pragma once

class CCrashHandler {
public:
    virtual ~CCrashHandler() = default;
};

inline constexpr const char* kCrashDumpFileName = "crashdump.dmp";

// Handlers for SIGSEGV, SIGILL, SIGFPE, SIGABRT and SIGBUS, run on an
// alternate stack so that a stack overflow is reported too, and the
// terminate handler; then InstallThreadCrashHandlers for the calling thread.
// The report goes into `dumpFolder` (native; null: the application data
// folder), which is made now: nothing is allocated once a handler runs.
void InstallProcessCrashHandlers(const char* dumpFolder, const char* programVersion);
// The alternate signal stack of the calling thread; every thread that should
// report its own stack overflow calls it.
void InstallThreadCrashHandlers();
