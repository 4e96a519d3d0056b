// Ctrl+C during an unattended publish run is the progress window's Stop:
// the run ends cleanly, with its summary, log and exit code. While an
// object of this class lives, SIGINT is blocked in every thread started
// after it and taken by a watcher thread of its own.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

class CInterruptStop {
public:
    // `onInterrupt` runs on the watcher thread for each Ctrl+C.
    explicit CInterruptStop(void (*onInterrupt)());
    ~CInterruptStop();
    CInterruptStop(const CInterruptStop&) = delete;
    CInterruptStop& operator=(const CInterruptStop&) = delete;

private:
    void Watch();

    void (*m_onInterrupt)();
    sigset_t m_previousMask;
    std::atomic<bool> m_ending{false};
    std::thread m_watcher;
};
