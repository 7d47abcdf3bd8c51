// link: zr_model
// Mirroring with seam join of height grids of up to 1000 x 1000 quads whose
// seam side lies near the plane x = 0, as the frozen object and as the
// renderers' companion (clone included); the time per face across the sizes
// shows the join stays linear. Lathe of a long polyline profile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "model/object.h"

namespace {

// side x side quads on x in [0.5, side + 0.5], rising and falling in y; the
// side at x = 0.5 is the open seam within the join distance.
void BuildHalfGrid(MObject& o, int side)
{
    const int row = side + 1;
    o.ResizeVertexBuffer(row * row, true);
    o.ResizeFaceBuffer(side * side, true);
    for (int j = 0; j < row; ++j)
        for (int i = 0; i < row; ++i)
            o.AddVertex({float(i) + 0.5f, float((i * 7 + j * 3) % 5) * 0.1f, float(j)});
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int v = j * row + i;
            o.AddFace4(4, v, v + row, v + row + 1, v + 1);
        }
    o.mirrorType = 2;
    o.mirrorDistance = 1.0f;
}

double gNanosPerFace[2][3];

int SizeSlot(int side)
{
    return side <= 250 ? 0 : side <= 500 ? 1 : 2;
}

void Report(benchmark::State& state, int side, int kind, double best)
{
    const int64_t faces = int64_t(side) * side;
    gNanosPerFace[kind][SizeSlot(side)] = best * 1e9 / double(faces);
    state.counters["faces"] = double(faces);
    state.SetItemsProcessed(state.iterations() * faces);
}

void BM_MirroringSeamJoin(benchmark::State& state)
{
    const int side = int(state.range(0));
    double best = 0.0;
    for (auto _ : state) {
        MObject o;
        BuildHalfGrid(o, side);
        const auto start = std::chrono::steady_clock::now();
        const bool done = o.Mirroring();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best == 0.0 || seconds < best ? seconds : best;
        // Two grids and one joining quad per seam edge.
        if (!done || o.liveFaceCount != 2 * side * side + side)
            state.SkipWithError("wrong mirror");
    }
    Report(state, side, 0, best);
}

void BM_MirrorCompanion(benchmark::State& state)
{
    const int side = int(state.range(0));
    MObject o;
    BuildHalfGrid(o, side);
    double best = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<MObject> clone(o.CreateSurfaceClone());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best == 0.0 || seconds < best ? seconds : best;
        if (!clone || clone->liveFaceCount != 2 * side * side + side)
            state.SkipWithError("wrong companion");
    }
    Report(state, side, 1, best);
}

void BM_LatheLongLine(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const int segments = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        MObject o;
        for (int i = 0; i <= lines; ++i)
            o.AddVertex({1.0f + float(i % 17) * 0.05f, float(i) * 0.01f, 0.0f});
        for (int i = 0; i < lines; ++i)
            o.AddFace4(2, i, i + 1, -1, -1);
        o.latheType = 1;
        o.latheSegment = segments;
        state.ResumeTiming();
        if (!o.Lathe() || o.liveFaceCount != lines * segments)
            state.SkipWithError("wrong lathe");
    }
    state.counters["quads"] = double(int64_t(lines) * segments);
    state.SetItemsProcessed(state.iterations() * int64_t(lines) * segments);
}

BENCHMARK(BM_MirroringSeamJoin)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorCompanion)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatheLongLine)->Args({100000, 12})->Args({10000, 360})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* names[2] = {"Mirroring", "companion"};
    for (int kind = 0; kind < 2; ++kind) {
        if (gNanosPerFace[kind][0] > 0.0 && gNanosPerFace[kind][2] > 0.0)
            std::printf("%s: %.1f ns/face at 250^2, %.1f at 500^2, %.1f at 1000^2 (ratio 1000^2 / 250^2: %.2f)\n",
                        names[kind], gNanosPerFace[kind][0], gNanosPerFace[kind][1], gNanosPerFace[kind][2],
                        gNanosPerFace[kind][2] / gNanosPerFace[kind][0]);
    }
    return 0;
}
