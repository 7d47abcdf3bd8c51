/*
 * Checks how an FThread reports its state before, during and after its run. Two atomic flags hold
 * its body open: the test waits for entered, inspects the running thread, then sets release. The
 * plain int result is read only once IsFinished is true.
 */
#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A body that runs until the test releases it.
class GatedThread : public FThread {
public:
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    int result = 0;

protected:
    void ThreadMain() override
    {
        entered = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Deep enough to need more than the original 4 KB stack.
        volatile char scratch[64 * 1024];
        scratch[0] = 1;
        scratch[sizeof scratch - 1] = 2;
        result = scratch[0] + scratch[sizeof scratch - 1];
    }
};

TEST(FThread, NeverStartedHasNothingToWaitFor)
{
    GatedThread t;
    EXPECT_EQ(t.WaitFor(), 0);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.IsFinished());
}

TEST(FThread, FinishedOnlyAfterTheBodyReturns)
{
    GatedThread t;
    ASSERT_TRUE(t.Execute());
    while (!t.entered)
        std::this_thread::yield();
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.IsFinished());

    t.release = true;
    // Polls instead of calling WaitFor, so the finished thread is still held: the first WaitFor
    // then returns non-zero, the second 0.
    while (!t.IsFinished())
        std::this_thread::yield();
    EXPECT_EQ(t.result, 3);
    EXPECT_FALSE(t.IsRunning()) << "the body has returned while the thread is still held";

    EXPECT_NE(t.WaitFor(), 0);
    EXPECT_EQ(t.WaitFor(), 0) << "the second wait finds no thread";
}

} // namespace
