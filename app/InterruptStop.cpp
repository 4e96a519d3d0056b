/*
 * Blocks SIGINT and lets one thread take it with sigwait, so the callback runs as ordinary code
 * and not inside a signal handler. The destructor wakes that thread with the same signal, joins it
 * and puts the earlier mask back.
 */
#include "app/InterruptStop.h"

CInterruptStop::CInterruptStop(void (*onInterrupt)(), Watching watching)
    : m_onInterrupt(onInterrupt) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &m_previousMask);
    if (watching == kWatchNow)
        StartWatching();
}

void CInterruptStop::StartWatching() {
    if (!m_watcher.joinable())
        m_watcher = std::thread([this] { Watch(); });
}

CInterruptStop::~CInterruptStop() {
    // Set before the signal is sent, so that the woken watcher returns instead of running the
    // callback.
    m_ending = true;
    if (m_watcher.joinable()) {
        pthread_kill(m_watcher.native_handle(), SIGINT);
        m_watcher.join();
    }
    // A Ctrl+C that came after the watcher ended is dropped with it: the
    // run it would stop is over.
    sigset_t pending;
    // Must happen while SIGINT is still blocked: restoring the mask first could deliver the
    // pending signal.
    sigpending(&pending);
    if (sigismember(&pending, SIGINT)) {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        int signal = 0;
        sigwait(&interrupt, &signal);
    }
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void CInterruptStop::Watch() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    for (;;) {
        int signal = 0;
        if (sigwait(&interrupt, &signal) != 0)
            continue;
        if (m_ending)
            return;
        if (m_onInterrupt)
            m_onInterrupt();
    }
}
