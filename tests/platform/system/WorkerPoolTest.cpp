#include "platform/system/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

TEST(WorkerPool, RunsEveryJobThroughASmallQueue) {
    // More jobs than the queue holds, from one caller or several at once:
    // Submit must wait for room, never drop, and each freed place must
    // reach a waiting caller.
    const struct {
        int threads;
        int callers;
    } cases[] = {{1, 1}, {3, 1}, {1, 6}, {3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.callers << " callers");
        std::atomic<int> done{0};
        CWorkerPool pool(c.threads, 2);
        std::vector<std::thread> callers;
        for (int caller = 0; caller < c.callers; ++caller)
            callers.emplace_back([&] {
                for (int n = 0; n < 500; ++n)
                    pool.Submit([&done] { done.fetch_add(1); });
            });
        for (std::thread& caller : callers)
            caller.join();
        pool.WaitIdle();
        EXPECT_EQ(done.load(), 500 * c.callers);
        // The pool stays usable after it ran dry.
        pool.Submit([&done] { done.fetch_add(1); });
        pool.WaitIdle();
        EXPECT_EQ(done.load(), 500 * c.callers + 1);
    }
}

TEST(WorkerPool, OneThreadRunsJobsInTheirOrder) {
    std::vector<int> order;
    {
        CWorkerPool pool(1, 4);
        for (int n = 0; n < 50; ++n)
            pool.Submit([&order, n] { order.push_back(n); });
    } // ending the pool runs what is still queued
    ASSERT_EQ(order.size(), 50u);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(order[size_t(n)], n);
}

TEST(WorkerPool, WaitIdleWaitsForRunningJobs) {
    std::atomic<bool> finished{false};
    CWorkerPool pool(2, 4);
    pool.Submit([&finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    pool.WaitIdle();
    EXPECT_TRUE(finished.load());
}
