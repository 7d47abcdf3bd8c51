// The sculpt worker and its distance job.
#include "tools/modelling/sculpt_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "foundation/geometry_queries.h"
#include "model/mesh_records.h"

// A single worker thread runs one job at a time, and the distance computation shares its vertex
// range with it. Post hands over a function with its data, ThreadMain runs it outside the lock,
// and WaitDone takes the completion signal; each Post needs its WaitDone before the next. The job
// and the signal flags are guarded by the lock, and the waits test the flags, so a wake-up without
// cause does no harm.
SculptThread::~SculptThread() { Stop(); }

void SculptThread::Post(JobFunction function, void* data)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        jobFunction = function;
        jobData = data;
        startSignalled = true;
    }
    busy = true;
    startEvent.notify_one();
}

bool SculptThread::WaitDone(int milliseconds)
{
    // With no job posted there is nothing to wait for. A negative time waits without limit; after
    // a timeout busy stays set, so the call can be repeated.
    if (!busy)
        return true;
    std::unique_lock<std::mutex> guard(lock);
    const auto signalled = [this] { return doneSignalled; };
    if (milliseconds < 0)
        doneEvent.wait(guard, signalled);
    else if (!doneEvent.wait_for(guard, std::chrono::milliseconds(milliseconds), signalled))
        return false;
    doneSignalled = false;
    busy = false;
    return true;
}

void SculptThread::Stop()
{
    if (stopped)
        return;
    stopped = true;
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        startSignalled = true;
    }
    startEvent.notify_one();
    // Joined even when it has just ended: until the join it may still touch
    // its own flags.
    WaitFor();
}

void SculptThread::ThreadMain()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        startEvent.wait(guard, [this] { return startSignalled; });
        startSignalled = false;
        if (!stopping && jobFunction) {
            const JobFunction function = jobFunction;
            void* data = jobData;
            jobFunction = nullptr;
            jobData = nullptr;
            // The lock is released while the job runs, so that WaitDone can time out and Stop can
            // set its flags meanwhile.
            guard.unlock();
            function(data);
            guard.lock();
        }
        doneSignalled = true;
        doneEvent.notify_one();
    }
}

// Fills distances[i] for the job's range, indexed by vertex. Unused and hidden vertices get the
// largest float, so they never count as near. With symmetry the segment mirrored in x is measured
// too and the smaller distance kept.
void ComputeSegmentDistances(void* data)
{
    const SculptDistanceJob& job = *static_cast<const SculptDistanceJob*>(data);
    const MPoint a = job.segmentStart, b = job.segmentEnd;
    const MPoint ma{-a.x, a.y, a.z}, mb{-b.x, b.y, b.z};
    for (int i = job.first; i < job.end; ++i) {
        const MVertex& v = job.vertices[i];
        float d = std::numeric_limits<float>::max();
        if (v.refCount != 0 && !v.hidden) {
            d = GetSegmentDistance(v.pos, a, b, nullptr, nullptr);
            if (job.symmetric)
                d = std::min(d, GetSegmentDistance(v.pos, ma, mb, nullptr, nullptr));
        }
        job.distances[i] = d;
    }
}

void ComputeDistancesSplit(SculptThread& worker, int processors, const MVertex* vertices, int first, int end,
                           float* distances, const MPoint& segmentStart, const MPoint& segmentEnd, bool symmetric)
{
    if (end <= first)
        return;
    const int64_t span = int64_t(end) - first;
    // One part for each 100000 vertices begun, at most two and at least one. For 250000 vertices
    // and 4 processors that gives 3, cut to 2: 0 to 124999 and 125000 to 249999.
    int64_t parts = (span + 99999) / 100000;
    parts = std::max<int64_t>(1, std::min<int64_t>({parts, int64_t(processors), 2}));
    SculptDistanceJob jobs[2];
    for (int m = 0; m < parts; ++m) {
        SculptDistanceJob& job = jobs[m];
        job.vertices = vertices;
        job.first = first + int(span * m / parts);
        job.end = first + int(span * (m + 1) / parts);
        job.distances = distances;
        job.segmentStart = segmentStart;
        job.segmentEnd = segmentEnd;
        job.symmetric = symmetric;
    }
    for (int m = 0; m + 1 < parts; ++m)
        worker.Post(ComputeSegmentDistances, &jobs[m]);
    // The caller computes the last part itself while the worker does the other; the ranges do not
    // overlap, so the writes need no lock.
    ComputeSegmentDistances(&jobs[parts - 1]);
    // Must come before the return, as the worker reads its job from this function's stack.
    if (parts > 1)
        worker.WaitDone(-1);
}
