// link: zr_model osdCPU
// Catmull-Clark levels 1 to 3 of a 316 x 316 quad grid (99,856 faces, open)
// and of a 400 x 250 quad torus (100,000 faces, closed) as the renderers ask
// for them, the smooth normals of the third level, and one step of the
// object's own subdivision as a freeze makes it. Beside OpenSubdiv: one step
// of a million quads (a closed torus, an open grid), the object's own and the
// renderers' level, against OpenSubdiv's topology, uniform refinement and
// interpolation of the positions, in turns.
#include <benchmark/benchmark.h>

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

#include "bench/bench_timing.h"
#include "model/object.h"
#include "model/subdiv_object.h"

namespace {

std::unique_ptr<MObject> MakeGrid(int kCells)
{
    const int kSide = kCells + 1;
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

std::unique_ptr<MObject> MakeGrid()
{
    return MakeGrid(316);
}

std::unique_ptr<MObject> MakeTorus(int kAround, int kTube)
{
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

std::unique_ptr<MObject> MakeTorus()
{
    return MakeTorus(400, 250);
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

// A point as OpenSubdiv's interpolation takes it.
struct PeerPoint {
    float p[3];
    void Clear(void* = nullptr) { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const PeerPoint& s, float w)
    {
        p[0] += w * s.p[0];
        p[1] += w * s.p[1];
        p[2] += w * s.p[2];
    }
};

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// OpenSubdiv's level 1 of the object's faces: its topology from the face
// list, the refinement and the positions, its borders sharp (its nearest to
// this system's border rule).
double PeerSeconds(const MObject& o)
{
    using namespace OpenSubdiv;
    std::vector<int> counts(size_t(o.faceSlots)), corners;
    for (int f = 0; f < o.faceSlots; ++f) {
        counts[size_t(f)] = o.faces[f].numVertex;
        corners.insert(corners.end(), o.faces[f].index, o.faces[f].index + o.faces[f].numVertex);
    }
    std::vector<PeerPoint> points(size_t(o.vertexSlots));
    for (int v = 0; v < o.vertexSlots; ++v)
        points[size_t(v)] = {{o.vertices[v].pos.x, o.vertices[v].pos.y, o.vertices[v].pos.z}};
    const auto start = std::chrono::steady_clock::now();
    Far::TopologyDescriptor mesh;
    mesh.numVertices = o.vertexSlots;
    mesh.numFaces = o.faceSlots;
    mesh.numVertsPerFace = counts.data();
    mesh.vertIndicesPerFace = corners.data();
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    const Factory::Options factoryOptions(Sdc::SCHEME_CATMARK, options);
    std::unique_ptr<Far::TopologyRefiner> refiner(Factory::Create(mesh, factoryOptions));
    refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(1));
    std::vector<PeerPoint> level(size_t(refiner->GetLevel(1).GetNumVertices()));
    Far::PrimvarRefiner(*refiner).Interpolate(1, points, level);
    benchmark::DoNotOptimize(level.data());
    return Since(start);
}

// Medians of seven turns each; the ratio is OpenSubdiv's time over ours, so
// above 1 means this system is faster. The renderers' level is timed from
// an object without its edge relation, as the object's step is.
void BM_MillionQuadsBesideOpenSubdiv(benchmark::State& state)
{
    const bool torus = state.range(0) == 0;
    const auto make = [torus] { return torus ? MakeTorus(1000, 1000) : MakeGrid(1000); };
    const auto peerMesh = make();
    double step = 0.0, peer = 0.0, level = 0.0, levelPeer = 0.0;
    for (auto _ : state) {
        std::tie(step, peer) = MedianSecondsInTurns(
            7,
            [&] {
                auto o = make();
                const auto start = std::chrono::steady_clock::now();
                if (!o->SubdivideCCS())
                    state.SkipWithError("step failed");
                return Since(start);
            },
            [&] { return PeerSeconds(*peerMesh); });
        std::tie(level, levelPeer) = MedianSecondsInTurns(
            7,
            [&] {
                auto o = make();
                o->patchSegment = 1;
                const auto start = std::chrono::steady_clock::now();
                const std::unique_ptr<MSubdivObject> built(o->CreateCCSInfo(false));
                if (!built)
                    state.SkipWithError("level failed");
                return Since(start);
            },
            [&] { return PeerSeconds(*peerMesh); });
        state.SetIterationTime(step);
    }
    std::printf("%s, 1000000 quads, one level: object's step %.0f ms, OpenSubdiv %.0f ms, ratio %.2f (goal at "
                "least 1.5); renderers' level %.0f ms, OpenSubdiv %.0f ms, ratio %.2f\n",
                torus ? "torus" : "grid", step * 1e3, peer * 1e3, peer / step, level * 1e3, levelPeer * 1e3,
                levelPeer / level);
    state.counters["step ms"] = step * 1e3;
    state.counters["OpenSubdiv ms"] = peer * 1e3;
    state.counters["ratio"] = peer / step;
    state.counters["level ratio"] = levelPeer / level;
}
BENCHMARK(BM_MillionQuadsBesideOpenSubdiv)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
