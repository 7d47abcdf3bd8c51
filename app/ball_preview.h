#pragma once
// The material dialog's preview: at most one TBallDrawThread at a time.
// Every start first asks the running thread to finish and waits for it, so
// a thread never outlives the next start, the stop or the preview itself.
#include <memory>

#include "app/ball_draw_thread.h"

class MBallPreview {
public:
    explicit MBallPreview(MBallImageSink* sink) : sink(sink) {}
    ~MBallPreview() { Stop(); }
    MBallPreview(const MBallPreview&) = delete;
    MBallPreview& operator=(const MBallPreview&) = delete;

    // Stops the running thread, then draws a copy of material on a new one;
    // false when no thread could be started.
    bool Start(int size, const MMaterial& material, const float direction[3], const float color[3],
               const float ambient[3], MBallMapSet maps);
    void Stop();
    bool IsRunning() const { return thread != nullptr; }

private:
    MBallImageSink* sink;
    std::unique_ptr<TBallDrawThread> thread;
};
