#pragma once
// SculptThread: the sculpt tool's one worker. The UI thread posts it at most
// one job at a time, does its own share of the work and waits for it; the
// job measures the distances of a range of vertex slots to the brush
// segment, which is all the work large meshes split across two threads.
#include <condition_variable>
#include <mutex>

#include "foundation/point.h"
#include "foundation/thread.h"

struct MVertex;

class SculptThread : public FThread {
public:
    using JobFunction = void (*)(void* data);

    SculptThread() = default;
    // Stops and joins the thread first.
    ~SculptThread() override;

    // Hands the job to the thread; the caller keeps data alive until
    // WaitDone returns true.
    void Post(JobFunction function, void* data);
    // True at once without a posted job; otherwise waits for the thread's
    // hand-back, at most milliseconds (negative: for ever). False on time-out.
    bool WaitDone(int milliseconds);
    // Ends the thread, finishing a job it already runs, and joins it. Only
    // the first call acts.
    void Stop();

protected:
    void ThreadMain() override;

private:
    // Touched by the posting thread only.
    bool busy = false;
    bool stopped = false;

    // The two auto-reset events as flags under one lock.
    std::mutex lock;
    std::condition_variable startEvent;
    std::condition_variable doneEvent;
    bool startSignalled = false;
    bool doneSignalled = false;
    bool stopping = false;
    JobFunction jobFunction = nullptr;
    void* jobData = nullptr;
};

// One range of a distance step. The output has one float per vertex slot of
// the whole object; a job writes only [first, end).
struct SculptDistanceJob {
    const MVertex* vertices = nullptr;
    int first = 0;
    int end = 0;
    float* distances = nullptr;
    MPoint segmentStart;
    MPoint segmentEnd;
    bool symmetric = false;
};

// The job function: the largest float for a dead or hidden slot, else the
// distance to the segment, with symmetric the smaller one to it and to its
// mirror across x = 0.
void ComputeSegmentDistances(void* job);

// The distances of slots [first, end) in one part for every 100000 slots,
// at most min(processors, 2): every part but the last on the worker, the
// last on the calling thread, which then waits for the worker.
void ComputeDistancesSplit(SculptThread& worker, int processors, const MVertex* vertices, int first, int end,
                           float* distances, const MPoint& segmentStart, const MPoint& segmentEnd, bool symmetric);
