/*
 * Runs an effect on a clone of an image, polling the thread's finished flag for a stop, and swaps
 * the clone's picture in once the thread has ended.
 */
#include "image/effect_thread.h"

#include <utility>

#include "image/dib_stream.h"

bool EffectThreadContinue(float, void* user)
{
    return !static_cast<const FThread*>(user)->IsFinished();
}

MEffectThread::MEffectThread(DibStream& image, Effect effectIn)
    : effect(std::move(effectIn)), work(image.HasBits() ? image.Clone() : nullptr)
{
}

MEffectThread::~MEffectThread()
{
    if (work)
        work->Release();
}

bool MEffectThread::TakeResult(DibStream& image)
{
    // The thread's end orders its writes before this read.
    if (IsRunning() || !succeeded)
        return false;
    image.Swap(*work);
    // work now holds the old picture, so a second call must not swap it back.
    succeeded = false;
    return true;
}

void MEffectThread::ThreadMain()
{
    // An empty std::function throws when called, hence the test before the call.
    succeeded = work && effect && effect(EffectThreadContinue, this, work);
}
