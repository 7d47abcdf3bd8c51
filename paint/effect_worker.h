#pragma once
// TEffectThread: one run of an image effect on the worker thread. It works
// on a copy of its image (MEffectThread); a preview's owner shows the copy
// once the run has ended, a final run's owner hands it to the image. The
// stop request is the thread's finished flag, which the library filters poll
// through EffectThreadContinue; effects 0-3 run to their end.
#include <functional>

#include "image/effect_thread.h"
#include "paint/effect_params.h"

class TEffectThread : public MEffectThread {
public:
    // ended is called on the worker thread as the run ends, with whether the
    // effect succeeded; the owner then waits for the thread before it reads
    // the result.
    TEffectThread(DibStream& image, EffectParams params, std::function<void(bool)> ended = nullptr);
    ~TEffectThread() override;

    int GetEffectIndex() const { return effectIndex; }

protected:
    void ThreadMain() override;

private:
    int effectIndex;
    std::function<void(bool)> ended;
    bool succeeded = false;  // written by the worker before ended
};
