// Ctrl+C during an unattended publish run is the progress window's Stop:
// the run ends cleanly, with its summary, log and exit code. While an
// object of this class lives, SIGINT is blocked in every thread started
// after it and taken by a watcher thread of its own. The watcher may start
// later than the object (a run that forks a child first wants no other
// thread yet): a Ctrl+C before it starts waits for it, blocked.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

class CInterruptStop {
public:
    enum Watching { kWatchNow, kWatchWhenStarted };
    // `onInterrupt` runs on the watcher thread for each Ctrl+C.
    explicit CInterruptStop(void (*onInterrupt)(), Watching watching = kWatchNow);
    ~CInterruptStop();
    CInterruptStop(const CInterruptStop&) = delete;
    CInterruptStop& operator=(const CInterruptStop&) = delete;

    // Starts the watcher unless it runs already.
    void StartWatching();

private:
    void Watch();

    void (*m_onInterrupt)();
    sigset_t m_previousMask;
    std::atomic<bool> m_ending{false};
    std::thread m_watcher;
};
