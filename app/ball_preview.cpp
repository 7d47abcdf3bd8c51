/*
 * Runs the preview thread, replacing the previous one on each start. The thread object is kept
 * after its ball is done, so IsRunning stays true until Stop.
 */
#include "app/ball_preview.h"

#include "model/material.h"

bool MBallPreview::Start(int size, const MMaterial& material, const float direction[3], const float color[3],
                         const float ambient[3], MBallMapSet maps)
{
    Stop();
    std::unique_ptr<MMaterial> copy(MMaterial::Clone(&material));
    if (!copy)
        return false;
    thread = std::make_unique<TBallDrawThread>(size, std::move(copy), direction, color, ambient, std::move(maps),
                                               sink);
    if (thread->Execute())
        return true;
    thread.reset();
    return false;
}

void MBallPreview::Stop()
{
    if (!thread)
        return;
    // Asked before waiting, or the wait would last for the whole ball.
    thread->SetFinished();
    thread->WaitFor();
    thread.reset();
}
