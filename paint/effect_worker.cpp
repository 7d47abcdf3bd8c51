/*
 * Runs one effect through the base thread: the constructor hands it a work function with its own
 * copy of the parameters, and ThreadMain reports the outcome after that work returns.
 */
#include "paint/effect_worker.h"

#include <utility>

TEffectThread::TEffectThread(DibStream& image, EffectParams params, std::function<void(bool)> endedIn)
    : MEffectThread(image,
                    [this, params](EffectProgressFunc progress, void* user, DibStream* work) {
                        succeeded = ApplyEffect(params, progress, user, work);
                        return succeeded;
                    }),
      effectIndex(params.index), ended(std::move(endedIn))
{
}

TEffectThread::~TEffectThread() = default;

void TEffectThread::ThreadMain()
{
    MEffectThread::ThreadMain();
    // A stopped run reports false even if its effect still reached the end.
    if (ended)
        ended(succeeded && !IsFinished());
}
