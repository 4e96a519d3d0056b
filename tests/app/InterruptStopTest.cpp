// Ctrl+C while the stop watcher lives reaches its callback instead of ending
// the process; afterwards the process's own handling is back.
#include "app/InterruptStop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <signal.h>
#include <unistd.h>

namespace {

std::promise<void>* g_interrupted = nullptr;

TEST(InterruptStopTest, CtrlCReachesTheCallbackAndTheMaskComesBack) {
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    std::promise<void> interrupted;
    g_interrupted = &interrupted;
    {
        CInterruptStop stop([] { g_interrupted->set_value(); });
        ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
        interrupted.get_future().wait();
    }
    g_interrupted = nullptr;
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
}

// A watcher started late still takes the Ctrl+C that came before it, and
// one never started leaves the process as it found it, the press dropped.
TEST(InterruptStopTest, ACtrlCBeforeALateStartWaitsForTheWatcher) {
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "never started");
        std::promise<void> interrupted;
        g_interrupted = &interrupted;
        std::future<void> reached = interrupted.get_future();
        {
            CInterruptStop stop([] { g_interrupted->set_value(); },
                                CInterruptStop::kWatchWhenStarted);
            ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
            EXPECT_EQ(reached.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
            if (started) {
                stop.StartWatching();
                stop.StartWatching(); // a second start keeps the one watcher
                reached.wait();
            }
        }
        g_interrupted = nullptr;
        sigset_t pending;
        sigpending(&pending);
        EXPECT_FALSE(sigismember(&pending, SIGINT));
        sigset_t after;
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
    }
}

} // namespace
