// link: zr_model
// Normals and edge relations of a 1000 x 1000 quad grid (1M faces): the full
// face and smooth normal pass, the incremental pass after 1% of the vertices
// moved, the edge relation, and the indexed smooth normals of an export.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "model/object.h"
#include "model/smooth_normals.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;

std::unique_ptr<MObject> MakeGrid()
{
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
            o->AddFace4(4, v, v + kSide, v + kSide + 1, v + 1);
        }
    }
    return o;
}

MObject& Grid()
{
    static std::unique_ptr<MObject> grid = MakeGrid();
    return *grid;
}

// What the document does between commands: the change marks are cleared,
// which drops the derived data of a changed object.
void EndCommand(MObject& o)
{
    o.SetModified();
    o.ClearModified();
}

void BM_NormalsFull(benchmark::State& state)
{
    MObject& o = Grid();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < o.vertexSlots; ++i)
            o.vertices[i].changed = 1;
        o.SetSmoothAngle(o.smoothAngle);
        EndCommand(o);
        state.ResumeTiming();
        benchmark::DoNotOptimize(o.UpdateGouraudNormal());
    }
}
BENCHMARK(BM_NormalsFull)->Unit(benchmark::kMillisecond);

void BM_FaceNormalsFull(benchmark::State& state)
{
    MObject& o = Grid();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < o.vertexSlots; ++i)
            o.vertices[i].changed = 1;
        EndCommand(o);
        state.ResumeTiming();
        benchmark::DoNotOptimize(o.UpdateFaceNormal(nullptr));
    }
}
BENCHMARK(BM_FaceNormalsFull)->Unit(benchmark::kMillisecond);

// 1% of the vertices moved at random places (0), as one square region (1),
// or a single vertex (2).
void BM_NormalsAfterMoving(benchmark::State& state)
{
    MObject& o = Grid();
    std::mt19937 rng(5);
    const int region = kSide / 10;
    o.UpdateGouraudNormal();
    for (auto _ : state) {
        state.PauseTiming();
        const int count = state.range(0) == 2 ? 1 : o.vertexSlots / 100;
        const int corner = int(rng() % unsigned(kSide - region)) * (kSide + 1);
        for (int k = 0; k < count; ++k) {
            const int v = state.range(0) == 1 ? corner + k / region * kSide + k % region
                                               : int(rng() % unsigned(o.vertexSlots));
            MPoint p = o.vertices[v].pos;
            p.z += 0.01f;
            o.SetVertexPos(v, p);
        }
        EndCommand(o);
        state.ResumeTiming();
        benchmark::DoNotOptimize(o.UpdateGouraudNormal());
    }
}
BENCHMARK(BM_NormalsAfterMoving)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_UpdateRelation(benchmark::State& state)
{
    MObject& o = Grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(o.UpdateRelation(true));
}
BENCHMARK(BM_UpdateRelation)->Unit(benchmark::kMillisecond);

// shading 1: smooth groups; 0: one group per corner, the most nodes to
// search for distinct normals.
void BM_IndexedNormals(benchmark::State& state)
{
    MObject& o = Grid();
    o.shading = uint8_t(state.range(0));
    for (auto _ : state) {
        MIndexedNormalInfo info;
        benchmark::DoNotOptimize(info.Build(&o));
        state.counters["normals"] = info.count;
    }
    o.shading = 1;
}
BENCHMARK(BM_IndexedNormals)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
