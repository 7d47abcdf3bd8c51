// link: zr_model
// The metaball polygoniser on six overlapping blobs (four spheres, a torus and
// a round cube) with the cell size chosen for grids of about 64^3 and 128^3
// samples: streamed through a counting callback with the renderers' buffer of
// 64 triangles, and collected into a new object as CreateObject does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "model/blob_polygonizer.h"
#include "model/object.h"

namespace {

std::unique_ptr<MBlobObject> MakeBlobs()
{
    auto blobs = std::make_unique<MBlobObject>();
    const struct {
        MBlob* blob;
        MPoint position;
        float scale;
    } parts[] = {
        {new MBlobSphere, {0, 0, 0}, 150},     {new MBlobSphere, {120, 40, -30}, 110},
        {new MBlobSphere, {-90, 80, 60}, 100}, {new MBlobSphere, {30, -110, 50}, 90},
        {new MBlobTorus, {0, 60, 0}, 260},     {new MBlobRoundCube, {-60, -60, -90}, 120},
    };
    for (const auto& part : parts) {
        part.blob->position = part.position;
        part.blob->scale = {part.scale, part.scale, part.scale};
        blobs->AddBlob(part.blob);
    }
    return blobs;
}

// The cell size that gives about `samples` samples across the widest axis.
float CellFor(int samples)
{
    // The blobs' local cubes span about 520 on every axis.
    return 520.0f / float(samples - 2);
}

void CountTriangles(MBlobTriangle*, int count, void* user) { *static_cast<int64_t*>(user) += count; }

void BM_PolygonizeStreamed(benchmark::State& state)
{
    const auto blobs = MakeBlobs();
    const float cell = CellFor(int(state.range(0)));
    MBlobTriangle buffer[64];
    int64_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        if (blobs->Polygonize(cell, buffer, 64, CountTriangles, &triangles) != 0)
            state.SkipWithError("Polygonize failed");
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["faces"] = double(triangles);
    state.counters["faces/s"] =
        benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CreateObject(benchmark::State& state)
{
    const auto blobs = MakeBlobs();
    const float cell = CellFor(int(state.range(0)));
    int faces = 0;
    for (auto _ : state) {
        std::unique_ptr<MObject> object(blobs->CreateObject(cell));
        if (!object) {
            state.SkipWithError("CreateObject failed");
            break;
        }
        faces = object->CountFace(15);
    }
    state.counters["faces"] = faces;
    state.counters["faces/s"] =
        benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PolygonizeStreamed)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateObject)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
