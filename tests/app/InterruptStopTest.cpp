// Ctrl+C while the stop watcher lives reaches its callback instead of ending
// the process; afterwards the process's own handling is back.
#include "app/InterruptStop.h"

#include <gtest/gtest.h>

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

} // namespace
