/*
 * Hands out the numbers of a loop through one atomic counter that the workers and the caller of
 * Run draw from until it is used up. Run publishes a Job on its own stack under state, raises
 * generation to wake the workers, works along, then withdraws the job and waits until busy is 0.
 * The shared pool is built on first use, behind a lock of its own.
 */
#include "foundation/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

struct FThreadPool::Job {
    const std::function<void(int)>* task;
    int count;
    std::atomic<int> next{0};
    std::mutex errorLock;
    std::exception_ptr error;
};

FThreadPool::FThreadPool(int threads)
{
    const int extra = std::max(threads, 1) - 1;
    workers.reserve(size_t(extra));
    for (int i = 0; i < extra; ++i)
        workers.emplace_back(&FThreadPool::WorkerMain, this);
}

FThreadPool::~FThreadPool()
{
    {
        std::lock_guard lock(state);
        // Set under the lock, so a worker about to sleep cannot miss it.
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void FThreadPool::Work(Job& job)
{
    for (;;) {
        // Relaxed order is enough, since the numbers need only be distinct; each thread overshoots
        // once, so 3 tasks on 2 threads can leave next at 5.
        const int i = job.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= job.count)
            return;
        try {
            (*job.task)(i);
        } catch (...) {
            std::lock_guard lock(job.errorLock);
            if (!job.error)
                job.error = std::current_exception();
        }
    }
}

void FThreadPool::WorkerMain()
{
    uint64_t seen = 0;
    std::unique_lock lock(state);
    for (;;) {
        // Comparing generations keeps a worker from taking the same job again before Run withdraws
        // it.
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping)
            return;
        seen = generation;
        // The job is gone when its caller finished it before this wake-up.
        Job* current = job;
        if (!current)
            continue;
        // Counted under the same lock that read job, so Run cannot see 0 in between.
        ++busy;
        lock.unlock();
        Work(*current);
        lock.lock();
        if (--busy == 0)
            idle.notify_all();
    }
}

void FThreadPool::Run(int count, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    std::unique_lock runLock(running, std::try_to_lock);
    if (workers.empty() || count == 1 || !runLock.owns_lock()) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    Job current;
    current.task = &task;
    current.count = count;
    {
        std::lock_guard lock(state);
        job = &current;
        ++generation;
    }
    wake.notify_all();
    Work(current);
    {
        // The job lives on this stack: no worker may still hold it.
        std::unique_lock lock(state);
        // Withdrawn before the wait, so a late worker finds null and busy can only fall.
        job = nullptr;
        idle.wait(lock, [&] { return busy == 0; });
    }
    if (current.error)
        std::rethrow_exception(current.error);
}

namespace {

int CoreCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, 256u));
}

std::unique_ptr<FThreadPool>& SharedSlot()
{
    static std::unique_ptr<FThreadPool> pool;
    return pool;
}

std::mutex& SharedLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

FThreadPool& SharedThreadPool()
{
    std::lock_guard lock(SharedLock());
    auto& pool = SharedSlot();
    if (!pool)
        pool = std::make_unique<FThreadPool>(CoreCount());
    return *pool;
}

void SetSharedThreadCount(int threads)
{
    std::lock_guard lock(SharedLock());
    auto& pool = SharedSlot();
    // The old pool joins its workers here, and references to it end.
    pool.reset();
    pool = std::make_unique<FThreadPool>(threads > 0 ? threads : CoreCount());
}
