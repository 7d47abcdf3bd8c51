#pragma once
// FThreadPool: a fixed set of worker threads for data-parallel loops (file
// blocks, renderer tiles, sculpt strokes). Run hands the task numbers out to
// the workers and the calling thread and returns when every task is done.
// A Run that finds the pool busy (another thread's Run, or a task that
// itself calls Run) does its tasks on the calling thread, in order.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FThreadPool {
public:
    // threads counts the calling thread: 1 runs every task on the caller.
    explicit FThreadPool(int threads);
    FThreadPool(const FThreadPool&) = delete;
    FThreadPool& operator=(const FThreadPool&) = delete;
    ~FThreadPool();

    int ThreadCount() const { return int(workers.size()) + 1; }

    // task(i) for every i in [0, count), in any order and on any thread.
    // The first exception a task throws is thrown here once all tasks have
    // ended.
    void Run(int count, const std::function<void(int)>& task);

private:
    struct Job;
    void WorkerMain();
    static void Work(Job& job);

    std::vector<std::thread> workers;
    // Held for the whole of a parallel Run.
    std::mutex running;
    std::mutex state;
    std::condition_variable wake;
    std::condition_variable idle;
    Job* job = nullptr;
    uint64_t generation = 0;
    int busy = 0;
    bool stopping = false;
};

// The program's pool, one thread per core unless set otherwise.
FThreadPool& SharedThreadPool();
// Replaces the shared pool by one of threads (at least 1); 0 restores one per
// core. Only while no Run of the shared pool is under way.
void SetSharedThreadCount(int threads);

// task(from, to) over [0, count) in ranges of at least least items on the
// shared pool, on the calling thread alone when count is below two ranges.
template <typename Task>
void RunOverRanges(int count, int least, const Task& task)
{
    FThreadPool& pool = SharedThreadPool();
    const int ranges = std::max(1, std::min(count / std::max(least, 1), pool.ThreadCount() * 4));
    if (ranges == 1) {
        task(0, count);
        return;
    }
    pool.Run(ranges, [&](int r) {
        task(int(int64_t(count) * r / ranges), int(int64_t(count) * (r + 1) / ranges));
    });
}

// range(from, to) over [0, count) as RunOverRanges runs it; the bits the
// ranges return, joined.
template <typename Range>
int JoinOverRanges(int count, int least, const Range& range)
{
    std::atomic<int> all{0};
    RunOverRanges(count, least, [&](int from, int to) { all.fetch_or(range(from, to), std::memory_order_relaxed); });
    return all.load(std::memory_order_relaxed);
}
