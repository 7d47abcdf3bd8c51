// link: zr_model
// Catmull-Clark levels 1 to 3 of a 316 x 316 quad grid (99,856 faces, open)
// and of a 400 x 250 quad torus (100,000 faces, closed) as the renderers ask
// for them, the smooth normals of the third level, and one step of the
// object's own subdivision as a freeze makes it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/object.h"
#include "model/subdiv_object.h"

namespace {

std::unique_ptr<MObject> MakeGrid()
{
    constexpr int kCells = 316;
    constexpr int kSide = kCells + 1;
    auto o = std::make_unique<MObject>();
    o->ResizeVertexBuffer(kSide * kSide, true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i)
            o->AddVertex({float(i), float(j), 0.4f * std::sin(0.37f * float(i)) * std::cos(0.23f * float(j))});
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const int v = j * kSide + i;
            o->AddFace4(4, v, v + 1, v + kSide + 1, v + kSide);
        }
    }
    return o;
}

std::unique_ptr<MObject> MakeTorus()
{
    constexpr int kAround = 400;
    constexpr int kTube = 250;
    auto o = std::make_unique<MObject>();
    o->ResizeVertexBuffer(kAround * kTube, true);
    o->ResizeFaceBuffer(kAround * kTube, true);
    for (int i = 0; i < kAround; ++i) {
        const float a = 6.2831853f * float(i) / kAround;
        for (int j = 0; j < kTube; ++j) {
            const float b = 6.2831853f * float(j) / kTube;
            const float r = 10.0f + 3.0f * std::cos(b);
            o->AddVertex({r * std::cos(a), 3.0f * std::sin(b), r * std::sin(a)});
        }
    }
    for (int i = 0; i < kAround; ++i) {
        for (int j = 0; j < kTube; ++j) {
            const int i1 = (i + 1) % kAround, j1 = (j + 1) % kTube;
            o->AddFace4(4, i * kTube + j, i * kTube + j1, i1 * kTube + j1, i1 * kTube + j);
        }
    }
    return o;
}

void Levels(benchmark::State& state, std::unique_ptr<MObject> (*make)())
{
    const auto o = make();
    o->patchSegment = int(state.range(0));
    // As before a draw: the marks cleared, the edge relation kept.
    o->ClearModified();
    o->UpdateRelation(true);
    int faces = 0;
    for (auto _ : state) {
        std::unique_ptr<MSubdivObject> level(o->CreateCCSInfo(false));
        if (!level) {
            state.SkipWithError("no level");
            return;
        }
        faces = level->faceCount;
        benchmark::DoNotOptimize(level->points.GetItems());
    }
    state.counters["faces"] = faces;
    state.counters["faces/s"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GridLevels(benchmark::State& state)
{
    Levels(state, MakeGrid);
}
BENCHMARK(BM_GridLevels)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_TorusLevels(benchmark::State& state)
{
    Levels(state, MakeTorus);
}
BENCHMARK(BM_TorusLevels)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_TorusLevel3SmoothNormals(benchmark::State& state)
{
    const auto o = MakeTorus();
    o->patchSegment = 3;
    o->ClearModified();
    o->UpdateRelation(true);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MSubdivObject> level(o->CreateCCSInfo(false));
        state.ResumeTiming();
        if (!level || !level->UpdateGouraudNormal(o.get())) {
            state.SkipWithError("no normals");
            return;
        }
        benchmark::DoNotOptimize(level->cornerNormals.GetItems());
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TorusLevel3SmoothNormals)->Unit(benchmark::kMillisecond);

void BM_GridSubdivideObject(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto o = MakeGrid();
        state.ResumeTiming();
        if (!o->SubdivideCCS()) {
            state.SkipWithError("step failed");
            return;
        }
        benchmark::DoNotOptimize(o->faces.GetItems());
        state.PauseTiming();
        o.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridSubdivideObject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
