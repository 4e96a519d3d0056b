// A few threads that run queued jobs: work that can leave the calling thread
// (encoding and writing a file, say) while that thread goes on. Jobs start in
// the order they were queued; nothing else about their order is promised.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    // `threads` workers (at least one). At most `maxQueued` jobs wait to
    // start; Submit blocks beyond that, so a fast producer cannot pile up
    // memory faster than the workers free it. Sleeping workers are woken
    // once half that many wait (waking one costs the caller a system call
    // and the worker a trip through the scheduler), or when the caller
    // waits.
    CWorkerPool(int threads, size_t maxQueued);
    // Runs every job already queued, then ends the threads.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    void Submit(std::function<void()> job);
    // Returns once every job queued so far has finished.
    void WaitIdle();
    // Queued jobs may wait for a few more before a sleeping worker is woken;
    // a caller about to wait for one of them by other means wakes them.
    void WakeWorkers();

    // The hardware threads less the caller's own; 0 on a single-thread
    // machine, where a pool gains nothing.
    static int SpareHardwareThreads();

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_jobQueued;
    std::condition_variable m_room;    // a place came free in the queue
    std::condition_variable m_allDone; // the queue is empty and no job runs
    std::deque<std::function<void()>> m_queue;
    size_t m_maxQueued;
    size_t m_wakeBatch; // queued jobs that wake an idle worker
    int m_running = 0;
    int m_idle = 0;           // workers waiting for a job
    int m_waitingForRoom = 0; // callers waiting for a place in the queue
    int m_waitingForIdle = 0; // callers waiting for the end of the work
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};
