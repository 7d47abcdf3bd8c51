// link: zr_model
// OptimizeVertex on triangle soups of 1M and 10M vertices at random
// positions (the same density in both), a tenth of them near copies of
// earlier vertices, with the ratio of the two times; and Compact of a
// 1000 x 1000 quad grid with half of its faces deleted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "model/object.h"

namespace {

// Builds the mesh anew for every iteration, since the timed call changes it, and reads the clock
// just around that call, so the building is not counted. Fixed seeds give every iteration the same
// input. Each case checks the outcome and reports an error if too little was merged or the face
// count is off, so a call that does nothing cannot pass as a fast one. The fastest weld times go
// to gWeldSeconds, which main turns into a ratio after the table.
constexpr float kWeldDistance = 0.01f;

// Points spaced about 1 apart; a near copy lies within half the distance.
void BuildSoup(MObject& o, int count)
{
    std::mt19937 rng(11);
    // One vertex per unit of volume: 1M vertices fill a cube of side 100, 10M one of side about
    // 215.
    const float side = std::cbrt(float(count));
    std::uniform_real_distribution<float> across(0.0f, side);
    // At most 0.0025 off on each axis, so about 0.0043 in all, below the half distance of 0.005.
    std::uniform_real_distribution<float> near(-kWeldDistance / 4, kWeldDistance / 4);
    o.ResizeVertexBuffer(count, true);
    o.ResizeFaceBuffer(count / 3, true);
    for (int i = 0; i < count; ++i) {
        MPoint p{across(rng), across(rng), across(rng)};
        // The test of i comes first because the pick below takes a remainder by i.
        if (i > 0 && rng() % 10 == 0) {
            p = o.vertices[int(rng() % uint32_t(i))].pos;
            p += MPoint{near(rng), near(rng), near(rng)};
        }
        o.AddVertex(p);
    }
    // 1M is no multiple of 3: 333333 faces result and the last vertex belongs to none.
    for (int i = 0; i + 2 < count; i += 3)
        o.AddFace4(3, i, i + 1, i + 2, -1);
}

double gWeldSeconds[2];

void BM_OptimizeVertex(benchmark::State& state)
{
    const int count = int(state.range(0));
    double best = 0.0;
    for (auto _ : state) {
        MObject o;
        BuildSoup(o, count);
        const auto start = std::chrono::steady_clock::now();
        const int merged = o.OptimizeVertex(kWeldDistance, nullptr);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best == 0.0 || seconds < best ? seconds : best;
        // About 100000 of 1M vertices are copies; the floor is 50000 merges.
        if (merged < count / 20)
            state.SkipWithError("too few vertices welded");
    }
    gWeldSeconds[count > 1000000] = best;
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

constexpr int kCells = 1000;

void BM_CompactHalfDeleted(benchmark::State& state)
{
    std::vector<int> order(size_t(kCells) * kCells);
    std::iota(order.begin(), order.end(), 0);
    // Half of this shuffled order is deleted, so the holes lie scattered over the grid.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    order.resize(order.size() / 2);
    for (auto _ : state) {
        MObject o;
        const int side = kCells + 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                o.AddVertex({float(x), float(y), 0.0f});
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const int v = y * side + x;
                o.AddFace4(4, v, v + 1, v + 1 + side, v + side);
            }
        for (int f : order)
            o.DeleteFace(f, true);
        const auto start = std::chrono::steady_clock::now();
        const bool compacted = o.Compact(false);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!compacted || o.faceSlots != kCells * kCells / 2)
            state.SkipWithError("compaction failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kCells) * kCells);
}

} // namespace

BENCHMARK(BM_OptimizeVertex)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeVertex)->Arg(10000000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactHalfDeleted)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // A filter on the command line can leave a case out; its time is then still 0.
    if (gWeldSeconds[0] > 0.0 && gWeldSeconds[1] > 0.0)
        std::printf("OptimizeVertex: 1M %.3f s, 10M %.3f s, 10M / 1M = %.2f\n", gWeldSeconds[0], gWeldSeconds[1],
                    gWeldSeconds[1] / gWeldSeconds[0]);
    benchmark::Shutdown();
    return 0;
}
