/*
 * Runs a row function on threads that draw row numbers from a shared counter. One mutex guards the
 * counter, the limit, the closed flag and the first exception, while the row function itself runs
 * outside it. With beforeRow the calling thread raises the limit row by row; without it, it works
 * alongside the threads.
 */
#include "slrender/row_dispatch.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int RenderWorkerCount(int requested)
{
    if (requested > 0)
        return requested;
    // hardware_concurrency may return 0 when the number is unknown.
    const int cores = int(std::thread::hardware_concurrency());
    return cores > 0 ? cores : 1;
}

bool DispatchRows(int count, int workers, const std::function<bool(int)>& beforeRow,
                  const std::function<void(int, int)>& rowTask)
{
    std::mutex lock;
    std::condition_variable released;
    int next = 0;
    // Rows below this may be taken; count at once without beforeRow.
    int limit = beforeRow ? 0 : count;
    bool closed = !beforeRow;
    std::exception_ptr failure;

    const auto work = [&](int worker) {
        for (;;) {
            int row;
            {
                std::unique_lock<std::mutex> hold(lock);
                // Closing does not cancel rows below the limit: a worker still takes those before
                // it leaves.
                released.wait(hold, [&] { return next < limit || closed; });
                // The limit alone is not enough after a failure: the calling thread may be inside
                // beforeRow when a task throws, and raises the limit once more afterwards.
                if (next >= limit || failure)
                    return;
                row = next++;
            }
            try {
                rowTask(row, worker);
            } catch (...) {
                std::lock_guard<std::mutex> hold(lock);
                if (!failure)
                    failure = std::current_exception();
                limit = next;
                closed = true;
                released.notify_all();
                return;
            }
        }
    };

    // Without beforeRow the calling thread is one of the workers.
    const int extra = beforeRow ? workers : workers - 1;
    // Without beforeRow the calling thread is worker 0, so 4 workers mean threads 1 to 3.
    std::vector<std::thread> threads;
    threads.reserve(size_t(extra > 0 ? extra : 0));
    for (int i = 0; i < extra; ++i)
        threads.emplace_back(work, beforeRow ? i : i + 1);

    bool complete = true;
    if (beforeRow) {
        for (int row = 0; row < count; ++row) {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (failure)
                    break;
            }
            if (!beforeRow(row)) {
                complete = false;
                break;
            }
            std::lock_guard<std::mutex> hold(lock);
            limit = row + 1;
            released.notify_one();
        }
        std::lock_guard<std::mutex> hold(lock);
        closed = true;
        released.notify_all();
    } else {
        work(0);
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read without the lock, since the threads have been joined.
    if (failure)
        std::rethrow_exception(failure);
    return complete;
}
