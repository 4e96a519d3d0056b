#include "platform/system/WorkerPool.h"

#include <algorithm>

CWorkerPool::CWorkerPool(int threads, size_t maxQueued)
    : m_maxQueued(std::max<size_t>(maxQueued, 1)),
      m_wakeBatch(std::max<size_t>(m_maxQueued / 2, 1)) {
    const int count = std::max(threads, 1);
    m_threads.reserve(size_t(count));
    for (int n = 0; n < count; ++n)
        m_threads.emplace_back([this] { Work(); });
}

CWorkerPool::~CWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_jobQueued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CWorkerPool::Submit(std::function<void()> job) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_queue.size() >= m_maxQueued) {
            ++m_waitingForRoom;
            if (m_idle > 0)
                m_jobQueued.notify_all();
            m_room.wait(lock, [this] { return m_queue.size() < m_maxQueued; });
            --m_waitingForRoom;
        }
        m_queue.push_back(std::move(job));
        // Waking a worker costs the caller a system call: a busy worker
        // takes the job when it is done, and idle ones are woken for a few
        // jobs at a time (or when the caller waits).
        if (m_idle == 0 || m_queue.size() < m_wakeBatch)
            return;
    }
    m_jobQueued.notify_one();
}

void CWorkerPool::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waitingForIdle;
    m_jobQueued.notify_all();
    m_allDone.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
    --m_waitingForIdle;
}

void CWorkerPool::WakeWorkers() {
    m_jobQueued.notify_all();
}

int CWorkerPool::SpareHardwareThreads() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 1 ? int(hardware) - 1 : 0;
}

void CWorkerPool::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_ending && m_queue.empty()) {
            ++m_idle;
            m_jobQueued.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            --m_idle;
        }
        if (m_queue.empty())
            return; // ending, and nothing left to run
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        // One place came free: one waiting caller can take it (waking them
        // all would have them queue for the lock, one job each).
        const bool room = m_waitingForRoom > 0;
        lock.unlock();
        if (room)
            m_room.notify_one();
        job();
        job = nullptr; // what the job holds is freed on this thread, outside the lock
        lock.lock();
        --m_running;
        if (m_waitingForIdle > 0 && m_queue.empty() && m_running == 0)
            m_allDone.notify_all();
    }
}
