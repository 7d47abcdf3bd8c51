/*
 * Exercises the thread pool: how indexed tasks are spread, how errors and nested runs behave, and
 * how the shared pool and its range splitting follow the thread setting. Run returns only when its
 * tasks have ended, so the tests read counters and sets straight after it without further waiting.
 * Tasks may overlap, so what they share is either atomic or guarded by a mutex.
 */
#include "foundation/thread_pool.h"
#include "tests/foundation/shared_thread_count.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(FThreadPool, RunsEveryTaskOnceWhateverTheSize)
{
    for (int threads : {1, 2, 8}) {
        FThreadPool pool(threads);
        EXPECT_EQ(pool.ThreadCount(), threads);
        for (int count : {0, 1, 7, 1000}) {
            // One counter per index catches both a skipped task and one run twice, which a single
            // total could miss if the two cancelled out.
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            pool.Run(count, [&](int i) { runs[size_t(i)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[size_t(i)].load(), 1) << threads << " threads, task " << i << " of " << count;
        }
    }
}

TEST(FThreadPool, SpreadsTasksOverThreads)
{
    FThreadPool pool(4);
    std::mutex lock;
    std::set<std::thread::id> seen;
    pool.Run(64, [&](int) {
        // The pause keeps one thread from draining all 64 tasks before another has woken up.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard guard(lock);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_GT(seen.size(), 1u);
}

TEST(FThreadPool, ThrowsTheTaskErrorAfterTheOthersEnded)
{
    FThreadPool pool(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(100,
                          [&](int i) {
                              ran.fetch_add(1);
                              if (i == 10)
                                  throw std::runtime_error("task");
                          }),
                 std::runtime_error);
    // The throwing task counts itself first, so 100 means the 99 others ran as well, despite the
    // error.
    EXPECT_EQ(ran.load(), 100);
    // The pool is still usable.
    std::atomic<int> again{0};
    pool.Run(10, [&](int) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 10);
}

TEST(FThreadPool, NestedRunDoesItsTasksInPlace)
{
    FThreadPool pool(4);
    std::atomic<int> inner{0};
    pool.Run(8, [&](int) {
        const std::thread::id outer = std::this_thread::get_id();
        pool.Run(4, [&](int) {
            // An inner task on the outer task's thread shows that the nested call doesn't wait for
            // other workers, which could all be busy with outer tasks. The total is 8 * 4 = 32.
            EXPECT_EQ(std::this_thread::get_id(), outer);
            inner.fetch_add(1);
        });
    });
    EXPECT_EQ(inner.load(), 32);
}

TEST(FThreadPool, SharedPoolFollowsTheSetting)
{
    SetSharedThreadCount(1);
    EXPECT_EQ(SharedThreadPool().ThreadCount(), 1);
    SetSharedThreadCount(3);
    EXPECT_EQ(SharedThreadPool().ThreadCount(), 3);
    SetSharedThreadCount(0);
    // hardware_concurrency may return 0 when the core count is unknown, hence the floor of one
    // thread.
    EXPECT_EQ(SharedThreadPool().ThreadCount(), int(std::max(1u, std::thread::hardware_concurrency())));
}

// Ranges cover [0, count) once, with no range under the least size, and a
// count under two of them stays on the calling thread in one range.
TEST(FThreadPool, RangesCoverTheCountOnceAndSmallCountsStayOnTheCaller)
{
    const SharedThreadCountForScope threads(4);
    struct Case {
        int count, least;
        bool oneRange;
    };
    // With a least size of 16, 31 items can't fill two ranges and stay whole, while 32 split into
    // 16 and 16. A count of 0 still calls the body once, with an empty range.
    for (const Case c : {Case{0, 16, true}, Case{31, 16, true}, Case{32, 16, false}, Case{1000, 7, false},
                         Case{100000, 1000, false}}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.count));
        std::mutex lock;
        std::vector<std::pair<int, int>> ranges;
        std::set<std::thread::id> threads;
        RunOverRanges(c.count, c.least, [&](int from, int to) {
            for (int i = from; i < to; ++i)
                runs[size_t(i)].fetch_add(1);
            std::lock_guard guard(lock);
            ranges.emplace_back(from, to);
            threads.insert(std::this_thread::get_id());
        });
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[size_t(i)].load(), 1) << c.count << " " << i;
        EXPECT_EQ(ranges.size() == 1, c.oneRange) << c.count;
        if (c.oneRange) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
        // The smaller of the two is the bound because a lone range may hold fewer than the least
        // size, as with count 0.
        for (const auto& [from, to] : ranges)
            EXPECT_GE(to - from, std::min(c.count, c.least)) << c.count;
        // At most four ranges a thread.
        EXPECT_LE(ranges.size(), 16u);
    }
}

} // namespace
