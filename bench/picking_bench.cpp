// link: zr_model
// Projection, front flags and the three picking queries on a 1000 x 1000 quad
// grid (1002001 vertices, 1M faces) seen by a perspective camera turned
// against it, so part of the grid lies behind the near plane.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"

namespace {

// Measures projecting a large flat grid, marking its front faces and searching it for the vertex,
// edge and face near a point. The benchmarks share one Grid, built on first use with its
// projection and front flags already computed, so each can run alone or in any order. The queries
// read what ProjectObject and UpdateFront left in the object, which is why the projection
// benchmark renews the flags when it ends.
constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;

struct Grid {
    MObject object;
    MScene scene{nullptr};

    // The grid lies in the plane y = 0 with unit cells, from -500 to 500 in x and z. The camera
    // has to be set before ProjectObject, and UpdateFront comes last because it works from the
    // projected vertices.
    Grid()
    {
        object.ResizeVertexBuffer(kSide * kSide, true);
        object.ResizeFaceBuffer(kCells * kCells, true);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                object.AddVertex({float(x - kCells / 2), 0.0f, float(y - kCells / 2)});
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const int v = y * kSide + x;
                object.AddFace4(4, v, v + 1, v + kSide + 1, v + kSide);
            }
        scene.SetAngle(0.3f, 0.5f, 0.0f);
        scene.SetCameraDistance(400.0f);
        scene.SetZoom(1.0f);
        scene.InitSize(1280, 960);
        scene.ProjectObject(&object);
        UpdateFront(&object);
    }
};

Grid& TheGrid()
{
    // Built once and never deleted, so its construction stays out of the timed loops and nothing
    // is torn down at exit.
    static Grid* grid = new Grid;
    return *grid;
}

void BM_ProjectObject(benchmark::State& state)
{
    Grid& g = TheGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.scene.ProjectObject(&g.object));
    UpdateFront(&g.object);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ProjectObject)->Unit(benchmark::kMillisecond);

void BM_UpdateFront(benchmark::State& state)
{
    Grid& g = TheGrid();
    for (auto _ : state) {
        UpdateFront(&g.object);
        // UpdateFront's result isn't used here, so this makes the compiler treat its writes to
        // memory as needed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
}
BENCHMARK(BM_UpdateFront)->Unit(benchmark::kMillisecond);

void BM_GetNearVertex2D(benchmark::State& state)
{
    Grid& g = TheGrid();
    for (auto _ : state) {
        // Passed by pointer, so it is set afresh in each round; a value the query wrote back would
        // otherwise narrow or widen the next search.
        float tol = 10.0f;
        benchmark::DoNotOptimize(GetNearVertex2D(&g.object, {3.0f, -2.0f, 0.5f}, &tol, 7, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GetNearVertex2D)->Unit(benchmark::kMillisecond);

void BM_GetNearLine2D(benchmark::State& state)
{
    Grid& g = TheGrid();
    const int flags = int(state.range(0));
    for (auto _ : state) {
        MLineHit hit;
        benchmark::DoNotOptimize(GetNearLine2D(&g.object, &g.scene, {3.0f, -2.0f, 0.5f}, &hit, flags));
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
}
// 7: front faces, not hidden, no clipped corner; 0xE: also the cut edges.
BENCHMARK(BM_GetNearLine2D)->Arg(7)->Arg(0xE)->Unit(benchmark::kMillisecond);

void BM_GetFrontFace(benchmark::State& state)
{
    Grid& g = TheGrid();
    const int flags = int(state.range(0));
    for (auto _ : state) {
        MPoint hit;
        benchmark::DoNotOptimize(GetFrontFace(&g.object, &g.scene, {3.0f, -2.0f, 0.0f}, &hit, flags));
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
}
BENCHMARK(BM_GetFrontFace)->Arg(7)->Arg(0xE)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
