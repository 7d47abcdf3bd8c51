// link: zr_model
// A 1000 x 1000 quad grid built through MObject's interface, and half of its
// faces deleted in random order, each against the same bookkeeping (records,
// reference counts, per-vertex face lists) done on plain std::vector records.
// Then the faces of a fan round one vertex deleted in order, at two sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "model/object.h"

namespace {

constexpr int kCells = 1000; // 1M quads, 1002001 vertices
// A row of 1000 cells has 1001 vertices, so this is both the vertex count per row and the stride
// from one row to the next.
constexpr int kSide = kCells + 1;

// The plain reference: the same records and inline lists, no slot capacity
// policy, no uid counters, no change marks.
struct PlainList {
    int count;
    // Nothing checks this capacity when a face is added, so a vertex may belong to at most 16
    // faces; an inner grid vertex belongs to 4.
    int faces[16];
};

// lists runs parallel to vertices, one entry per vertex under the same index. Deleting never
// erases a record, so vertex and face numbers stay valid.
struct PlainMesh {
    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
    std::vector<PlainList> lists;
    int liveVertices = 0, liveFaces = 0;

    int AddVertex(const MPoint& p)
    {
        MVertex v{};
        v.uid = uint32_t(vertices.size() + 1);
        // The vertex holds one reference to itself and each face corner adds one, so an inner grid
        // vertex ends at 5.
        v.refCount = 1;
        v.pos = p;
        v.changed = 1;
        vertices.push_back(v);
        lists.push_back(PlainList{0, {}});
        ++liveVertices;
        return int(vertices.size()) - 1;
    }

    // Only the first n corners are read, so a triangle may pass any value as v3. The vertices must
    // already exist.
    int AddFace4(int n, int v0, int v1, int v2, int v3)
    {
        const int idx[4] = {v0, v1, v2, v3};
        const int f = int(faces.size());
        MFace face = DefaultFace;
        face.uid = uint32_t(f + 1);
        face.numVertex = n;
        for (int c = 0; c < n; ++c) {
            face.index[c] = idx[c];
            ++vertices[idx[c]].refCount;
            vertices[idx[c]].changed = 1;
            PlainList& list = lists[idx[c]];
            list.faces[list.count++] = f;
        }
        for (uint32_t& c : face.color)
            c = 0xFFFFFFFFu;
        face.changed = 1;
        faces.push_back(face);
        ++liveFaces;
        return f;
    }

    // Returns false for a face already deleted, leaving the counts alone; f must be an existing
    // slot.
    bool DeleteFace(int f)
    {
        MFace& face = faces[f];
        if (face.numVertex == 0)
            return false;
        for (int c = 0; c < face.numVertex; ++c) {
            MVertex& v = vertices[face.index[c]];
            v.changed = 1;
            // A count of 1 means only the vertex's own reference is left, so the vertex dies with
            // its last face. A grid corner goes from 2 to 1 at once; an inner vertex needs four
            // deletions.
            if (--v.refCount == 1) {
                v.refCount = 0;
                --liveVertices;
            }
            PlainList& list = lists[face.index[c]];
            int* end = list.faces + list.count;
            int* it = std::find(list.faces, end, f);
            if (it != end) {
                // Closes the gap and keeps the order: removing 7 from {4, 7, 9} moves one entry.
                // The ranges may overlap, hence memmove.
                std::memmove(it, it + 1, size_t(end - it - 1) * sizeof(int));
                --list.count;
            }
        }
        // Zero corners marks the slot as deleted. It must follow the loop, which is bounded by
        // this count.
        face.numVertex = 0;
        --liveFaces;
        return true;
    }
};

// Needs an empty mesh, because the faces assume the vertices were numbered from 0, row by row.
template <typename Mesh>
void BuildGrid(Mesh& mesh)
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            mesh.AddVertex({float(x), float(y), 0.0f});
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            // For x = 2, y = 1 this is 1003, and the quad is 1003, 1004, 2005, 2004.
            const int v = y * kSide + x;
            mesh.AddFace4(4, v, v + 1, v + 1 + kSide, v + kSide);
        }
}

const std::vector<int>& HalfOfTheFaces()
{
    static const std::vector<int> order = [] {
        std::vector<int> all(size_t(kCells) * kCells);
        std::iota(all.begin(), all.end(), 0);
        // Shuffling before the cut spreads the 500000 faces over the whole grid; otherwise they
        // would be its first 500 rows. The fixed seed gives both meshes the same order.
        std::shuffle(all.begin(), all.end(), std::mt19937(7));
        all.resize(all.size() / 2);
        return all;
    }();
    return order;
}

void BM_ObjectBuildGrid(benchmark::State& state)
{
    for (auto _ : state) {
        MObject object;
        BuildGrid(object);
        benchmark::DoNotOptimize(object.faces.GetItems());
        // The check stays out of the measured time, but the object's destruction at the end of the
        // round is timed, as it is for the plain mesh.
        state.PauseTiming();
        if (object.liveFaceCount != kCells * kCells)
            state.SkipWithError("grid incomplete");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kCells) * kCells);
}

void BM_PlainBuildGrid(benchmark::State& state)
{
    for (auto _ : state) {
        PlainMesh mesh;
        BuildGrid(mesh);
        benchmark::DoNotOptimize(mesh.faces.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kCells) * kCells);
}

// Only the deletions are timed; each round starts from a fresh grid.
template <typename Mesh, typename Delete>
void TimeDeletions(benchmark::State& state, Delete deleteFace)
{
    // Fetched before the loop, so that the shuffle on the first call falls in no round.
    const std::vector<int>& order = HalfOfTheFaces();
    for (auto _ : state) {
        Mesh mesh;
        BuildGrid(mesh);
        const auto start = std::chrono::steady_clock::now();
        for (int f : order)
            deleteFace(mesh, f);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        benchmark::DoNotOptimize(mesh.liveFaces());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(order.size()));
}

// Gives TimeDeletions the same liveFaces() call on both meshes.
struct ObjectMesh : MObject {
    int liveFaces() const { return liveFaceCount; }
};

struct PlainMeshCounted : PlainMesh {
    // The method hides the base's field of the same name, so the field has to be qualified.
    int liveFaces() const { return PlainMesh::liveFaces; }
};

void BM_ObjectDeleteHalfFaces(benchmark::State& state)
{
    TimeDeletions<ObjectMesh>(state, [](ObjectMesh& o, int f) { o.DeleteFace(f, true); });
}

void BM_PlainDeleteHalfFaces(benchmark::State& state)
{
    TimeDeletions<PlainMeshCounted>(state, [](PlainMeshCounted& m, int f) { m.DeleteFace(f); });
}

// A fan of state.range(0) triangles round one hub, every face deleted in
// order: the hub's list loses its first entry each time, so twice the fan
// must take about twice the time.
void BM_ObjectDeleteFan(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        ObjectMesh o;
        const int hub = o.AddVertex({0, 0, 0});
        int previous = o.AddVertex({1, 0, 0});
        for (int i = 0; i < n; ++i) {
            const int next = o.AddVertex({float(i), 1, 0});
            // Each triangle shares an edge with the one before, so n faces take n + 2 vertices.
            // The -1 fills the unused fourth corner.
            o.AddFace4(3, hub, previous, next, -1);
            previous = next;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < n; ++f)
            o.DeleteFace(f, true);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        benchmark::DoNotOptimize(o.liveFaces());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

} // namespace

BENCHMARK(BM_ObjectBuildGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBuildGrid)->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark report what SetIterationTime received, which leaves out building
// the grid.
BENCHMARK(BM_ObjectDeleteHalfFaces)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDeleteHalfFaces)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectDeleteFan)->Arg(1 << 17)->Arg(1 << 18)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
