#pragma once
// Effect filters on a worker thread. EffectThreadContinue is the progress
// function through which such a filter polls for a stop: it goes on while
// the thread's finished flag is clear, so FThread::SetFinished stops the
// filter after its current row or band. MEffectThread runs one filter on a
// copy of an image, so that a stopped or failed run leaves the image as it
// was; its owner adopts the result after the thread has ended.
#include <functional>

#include "foundation/thread.h"
#include "image/effect_filters.h"

class DibStream;

// user is the FThread the filter runs on; the fraction is not used.
bool EffectThreadContinue(float progress, void* user);

class MEffectThread : public FThread {
public:
    // One filter call: an entry or worker with its parameters bound, given
    // the progress function, its user data and the image to change.
    using Effect = std::function<bool(EffectProgressFunc progress, void* user, DibStream* image)>;

    // Copies image on the calling thread (a shortage leaves its code in
    // image); the thread then touches only its copy. IsReady tells whether
    // the copy could be made.
    MEffectThread(DibStream& image, Effect effect);
    ~MEffectThread() override;

    bool IsReady() const { return work != nullptr; }
    // After the thread has ended: true when the filter ran to its end; the
    // image then takes over the changed pixels (its old ones go with the
    // copy). False, with the image untouched, after a stop or a failure, or
    // while the thread still runs.
    bool TakeResult(DibStream& image);

protected:
    void ThreadMain() override;

private:
    Effect effect;
    DibStream* work = nullptr;
    bool succeeded = false;
};
