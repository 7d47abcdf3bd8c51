#pragma once
// FThread: base of the worker threads (sculpt, image effects, material
// preview). A subclass supplies ThreadMain; the owner starts it with Execute,
// polls IsFinished and waits with WaitFor before destroying the object.
#include <atomic>
#include <thread>

class FThread {
public:
    FThread() = default;
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;
    // Neither waits for nor stops the thread; the owner waits first.
    virtual ~FThread();

    // Starts the body on a new thread with the default stack; false, and no
    // thread held, when the thread cannot be created.
    bool Execute();
    // Waits for the body to end and releases the thread: non-zero after a
    // wait, 0 when no thread was held.
    int WaitFor();
    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    bool IsRunning() const;
    void SetFinished() { finished.store(true, std::memory_order_release); }

protected:
    virtual void ThreadMain() = 0;

private:
    static void ThreadEntry(FThread* self);

    std::thread handle;
    std::atomic<bool> finished{false};
    std::atomic<bool> exited{false};
};
