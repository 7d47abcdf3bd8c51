// link: zr_model
// B-spline patch surfaces of a 400 x 250 quad grid (100k faces) with a
// bumpy height: the evaluation a renderer runs on every draw (relation
// already valid) at 4 and 8 segments, and the freeze into polygons, which
// also rebuilds the relation and welds and compacts the result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/object.h"
#include "model/patch_holder.h"

namespace {

constexpr int kWide = 400;
constexpr int kHigh = 250;

std::unique_ptr<MObject> MakeGrid()
{
    auto o = std::make_unique<MObject>();
    o->ResizeVertexBuffer((kWide + 1) * (kHigh + 1), true);
    o->ResizeFaceBuffer(kWide * kHigh, true);
    for (int j = 0; j <= kHigh; ++j)
        for (int i = 0; i <= kWide; ++i)
            o->AddVertex({float(i), float(j), 0.4f * std::sin(0.37f * float(i)) * std::cos(0.23f * float(j))});
    for (int j = 0; j < kHigh; ++j) {
        for (int i = 0; i < kWide; ++i) {
            const int v = j * (kWide + 1) + i;
            o->AddFace4(4, v, v + 1, v + kWide + 2, v + kWide + 1);
        }
    }
    o->patchType = 2;
    o->UpdateRelation(true);
    return o;
}

MObject& Grid()
{
    static std::unique_ptr<MObject> grid = MakeGrid();
    return *grid;
}

void BM_SetPatch(benchmark::State& state)
{
    MObject& o = Grid();
    o.patchSegment = int(state.range(0));
    for (auto _ : state) {
        MPatch patch(&o);
        benchmark::DoNotOptimize(o.SetPatch(&patch));
    }
    state.counters["points/s"] = benchmark::Counter(
        double(o.faceSlots) * (o.patchSegment + 1) * (o.patchSegment + 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SetPatch)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FreezePatch(benchmark::State& state)
{
    MObject& grid = Grid();
    grid.patchSegment = int(state.range(0));
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MObject> o(grid.Clone());
        o->RebuildFaceLists();
        state.ResumeTiming();
        benchmark::DoNotOptimize(o->FreezePatch());
        faces = o->liveFaceCount;
        state.PauseTiming();
        o.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = faces;
}
BENCHMARK(BM_FreezePatch)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
