// The sculpt worker's hand-over and its distance job; also built under
// ThreadSanitizer.
#include "tools/modelling/sculpt_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/mesh_records.h"

namespace {

// Index 0 has no references and is hidden as well, 97 only lacks references, and 101 is only
// hidden, so both reasons for skipping a vertex occur. The points fill rows of 500 on a slightly
// uneven sheet.
std::vector<MVertex> SculptThreadVertices(int n)
{
    std::vector<MVertex> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        MVertex& v = out[size_t(i)];
        v = MVertex{};
        v.refCount = i % 97 == 0 ? 0 : 2;
        v.hidden = i % 101 == 0;
        v.pos = MPoint{float(i % 500) * 0.37f - 90.0f, float(i / 500) * 0.41f - 100.0f, float(i % 7) - 3.0f};
    }
    return out;
}

TEST(SculptThread, DistancesInOneAndInTwoPartsAreTheSameBits)
{
    // Half of 250000 is 125000, so the slots 124999 and 125000 checked below lie on either side of
    // an even split.
    const int n = 250000;
    const std::vector<MVertex> vertices = SculptThreadVertices(n);
    const MPoint a{12, -5, 1}, b{30, 7, -2};
    SculptThread worker;
    ASSERT_TRUE(worker.Execute());
    for (bool symmetric : {false, true}) {
        // A distance is never negative, so a slot still at -1 was not written. The comparison of
        // the two runs would miss a slot that both skipped; the single checks are there for that.
        std::vector<float> one(size_t(n), -1.0f), two(size_t(n), -1.0f);
        ComputeDistancesSplit(worker, 1, vertices.data(), 0, n, one.data(), a, b, symmetric);
        ComputeDistancesSplit(worker, 2, vertices.data(), 0, n, two.data(), a, b, symmetric);
        EXPECT_EQ(std::memcmp(one.data(), two.data(), sizeof(float) * size_t(n)), 0);
        for (int i : {0, 1, 101, 124999, 125000, 249999}) {
            const MVertex& v = vertices[size_t(i)];
            float expected = std::numeric_limits<float>::max();
            if (v.refCount != 0 && !v.hidden) {
                expected = GetSegmentDistance(v.pos, a, b, nullptr, nullptr);
                // The mirror segment has its x negated, and the nearer of the two segments counts.
                if (symmetric)
                    expected = std::min(expected, GetSegmentDistance(v.pos, MPoint{-a.x, a.y, a.z},
                                                                     MPoint{-b.x, b.y, b.z}, nullptr, nullptr));
            }
            EXPECT_EQ(one[size_t(i)], expected) << i;
        }
    }
    // A range writes only its own slots.
    std::vector<float> part(size_t(n), -1.0f);
    // The range is half open and the output is indexed by vertex number: 1000 and 229999 are
    // written, 999 and 230000 are not.
    ComputeDistancesSplit(worker, 2, vertices.data(), 1000, 230000, part.data(), a, b, false);
    EXPECT_EQ(part[999], -1.0f);
    EXPECT_EQ(part[230000], -1.0f);
    EXPECT_NE(part[1000], -1.0f);
    EXPECT_NE(part[229999], -1.0f);
}

TEST(SculptThread, ManyJobsAndWaitsThenAStopWhileIdle)
{
    SculptThread worker;
    ASSERT_TRUE(worker.Execute());
    // A plain int is enough because WaitDone comes between the job's increment and the read here.
    int counter = 0;  // handed back and forth, never shared at once
    for (int k = 0; k < 2000; ++k) {
        worker.Post([](void* data) { ++*static_cast<int*>(data); }, &counter);
        ASSERT_TRUE(worker.WaitDone(-1));
        ASSERT_EQ(counter, k + 1);
    }
    EXPECT_TRUE(worker.WaitDone(0));  // nothing posted
    worker.Stop();
    EXPECT_TRUE(worker.IsFinished());
    // Stopping a thread that has already finished must simply return.
    worker.Stop();
}

TEST(SculptThread, AWaitTimesOutAndAStopDuringAJobLetsItFinish)
{
    // The job spins until the gate opens, so the test decides how long it runs.
    struct Gate {
        std::atomic<bool> open{false};
        std::atomic<bool> done{false};
    } gate;
    const auto job = [](void* data) {
        Gate& g = *static_cast<Gate*>(data);
        while (!g.open.load())
            std::this_thread::yield();
        g.done.store(true);
    };
    SculptThread worker;
    ASSERT_TRUE(worker.Execute());
    worker.Post(job, &gate);
    EXPECT_FALSE(worker.WaitDone(5));
    gate.open.store(true);
    EXPECT_TRUE(worker.WaitDone(-1));
    EXPECT_TRUE(gate.done.load());

    // Both flags must be reset before the second Post, or the job would find the gate open and end
    // at once.
    gate.open.store(false);
    gate.done.store(false);
    worker.Post(job, &gate);
    // Stop blocks this thread while the job spins, so another thread has to open the gate.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open.store(true);
    });
    worker.Stop();
    opener.join();
    EXPECT_TRUE(worker.IsFinished());
}

TEST(SculptThread, AThreadNeverStartedStopsAtOnce)
{
    // Without Execute there is no thread for Stop to wait for.
    SculptThread worker;
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
}

} // namespace
