#pragma once
// TBallDrawThread: draws the material dialog's preview ball off the
// user-interface thread. Each thread owns what it reads: its own copy of
// the material and shared, read-only map images that nothing changes or
// frees while it runs. It draws into an image of its own and hands that
// image, finished or cut short, to a sink; it paints no window.
#include <memory>

#include "foundation/thread.h"

class DibStream;
class MMaterial;

// The preview's maps; the numbers are the offsets the ball renderer takes
// with each map.
struct MBallMapSet {
    std::shared_ptr<const DibStream> texture, alpha, bump;
    float u = 0.25f, v = 0.0f;
};

class MBallImageSink {
public:
    virtual ~MBallImageSink() = default;
    // Called once on the thread as it ends; finished is false when the ball
    // was cut short. The sink takes the image.
    virtual void BallImageReady(std::unique_ptr<DibStream> image, bool finished) = 0;
};

class TBallDrawThread : public FThread {
public:
    // A size x size 24-bit image of the material, lit from direction with
    // colour and ambient; the sink must outlive the thread.
    TBallDrawThread(int size, std::unique_ptr<MMaterial> material, const float direction[3], const float color[3],
                    const float ambient[3], MBallMapSet maps, MBallImageSink* sink);
    ~TBallDrawThread() override;

    // The ball renderer's row callback: go on while no finish was asked.
    static bool ContinueDrawing(int row, void* thread);

protected:
    void ThreadMain() override;

private:
    int size;
    std::unique_ptr<MMaterial> material;
    float direction[3];
    float color[3];
    float ambient[3];
    MBallMapSet maps;
    MBallImageSink* sink;
};
