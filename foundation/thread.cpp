#include "foundation/thread.h"

#include <system_error>

#include "platform/debug_output.h"

FThread::~FThread()
{
    if (handle.joinable())
        handle.detach();
}

bool FThread::Execute()
{
    finished.store(false, std::memory_order_release);
    exited.store(false, std::memory_order_release);
    try {
        handle = std::thread(&FThread::ThreadEntry, this);
    } catch (const std::system_error&) {
        OutputDebugStringW(L"Execute() : failed.");
        return false;
    }
    return true;
}

int FThread::WaitFor()
{
    if (!handle.joinable())
        return 0;
    handle.join();
    return 1;
}

bool FThread::IsRunning() const
{
    return handle.joinable() && !exited.load(std::memory_order_acquire);
}

void FThread::ThreadEntry(FThread* self)
{
    self->ThreadMain();
    // The finished flag is the last thing the thread touches: an owner that
    // sees it may go on to destroy the object.
    self->exited.store(true, std::memory_order_release);
    self->SetFinished();
}
