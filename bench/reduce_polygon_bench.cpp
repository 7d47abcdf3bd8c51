// link: zr_operations meshoptimizer
// Reducing meshes of a million triangles (a jittered sphere and a regular
// grid) to a tenth of their vertices, beside meshoptimizer's simplifier
// asked for a tenth of the triangles, the two run in turns (medians of three
// turns; the ratio is meshoptimizer's time over ours, above 1 when ours is
// faster). Both results are measured one way: the largest and the mean
// distance from each vertex of one mesh to the nearest vertex of the other,
// both ways, over the input's box diagonal; meshoptimizer's own error is
// printed too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include <meshoptimizer.h>

#include "bench/bench_timing.h"

#include "model/object.h"
#include "operations/reduce_polygon.h"

namespace {

// Each input goes through the same path: a generated Mesh of flat arrays is fed to meshoptimizer
// as it is and turned into an MObject for our reducer. The timed runs leave their last results
// behind, and both are cut down to plain vertex lists. Measure then compares each list with the
// input, using PointGrid for the nearest-vertex search. The exit status depends on the times
// alone; the distances are only printed.
struct Mesh {
    std::vector<float> positions;  // x, y, z
    std::vector<unsigned> indices;
    int VertexCount() const { return int(positions.size() / 3); }
};

// A latitude-longitude sphere of radius 100, every vertex moved a little.
Mesh MakeSphere()
{
    // V bands give V - 1 = 500 rings of U vertices between two single pole vertices: 500 * 1000 +
    // 2 = 500002 vertices, and 2 * 1000 + 499 * 2000 = 1000000 triangles.
    constexpr int U = 1000, V = 501;
    Mesh m;
    // The fixed seed gives the same jitter on each run, so timings from separate runs compare like
    // with like.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    const auto add = [&](float x, float y, float z) {
        m.positions.insert(m.positions.end(), {x + jitter(random), y + jitter(random), z + jitter(random)});
    };
    add(0, 100, 0);
    for (int j = 1; j < V; ++j) {
        const float t = float(M_PI) * float(j) / float(V);
        for (int i = 0; i < U; ++i) {
            const float p = 2.0f * float(M_PI) * float(i) / float(U);
            add(100 * std::sin(t) * std::cos(p), 100 * std::cos(t), 100 * std::sin(t) * std::sin(p));
        }
    }
    add(0, -100, 0);
    const unsigned south = unsigned(m.VertexCount() - 1);
    // Vertex 0 is the north pole, so ring j starts at 1 + (j - 1) * U; ring(2, 3) is 1004. The
    // remainder closes the seam: ring(1, 1000) is vertex 1 again, not the first vertex of ring 2.
    const auto ring = [](int j, int i) { return unsigned(1 + (j - 1) * U + (i % U)); };
    for (int i = 0; i < U; ++i)
        m.indices.insert(m.indices.end(), {0u, ring(1, i + 1), ring(1, i)});
    for (int j = 1; j + 1 < V; ++j)
        for (int i = 0; i < U; ++i) {
            // Both triangles of a quad share the diagonal from (j, i) to (j + 1, i + 1) and are
            // wound to face outward, as the pole fans are. Changing the order in one place would
            // leave neighbours facing opposite ways.
            m.indices.insert(m.indices.end(), {ring(j, i), ring(j, i + 1), ring(j + 1, i + 1)});
            m.indices.insert(m.indices.end(), {ring(j, i), ring(j + 1, i + 1), ring(j + 1, i)});
        }
    for (int i = 0; i < U; ++i)
        m.indices.insert(m.indices.end(), {south, ring(V - 1, i), ring(V - 1, i + 1)});
    return m;
}

// 708 x 708 unit squares, two triangles each: every edge of one length.
Mesh MakeGrid()
{
    constexpr int n = 708;
    Mesh m;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            m.positions.insert(m.positions.end(), {float(j), 0.0f, float(i)});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // A row holds n + 1 = 709 vertices, so a + n + 1 is the vertex one row on from a, and
            // a + n + 2 the one diagonally across. In the first cell the triangles are 0, 1, 710
            // and 0, 710, 709.
            const unsigned a = unsigned(i * (n + 1) + j);
            m.indices.insert(m.indices.end(), {a, a + 1, a + n + 2});
            m.indices.insert(m.indices.end(), {a, a + n + 2, a + n + 1});
        }
    return m;
}

// Vertices are added in mesh order to a new object, so the mesh's indices serve as the object's
// without a mapping. Faces have three corners, and the unused fourth is passed as -1.
std::unique_ptr<MObject> ToObject(const Mesh& m)
{
    auto object = std::make_unique<MObject>();
    object->ResizeVertexBuffer(m.VertexCount(), true);
    object->ResizeFaceBuffer(int(m.indices.size() / 3), true);
    for (int i = 0; i < m.VertexCount(); ++i)
        object->AddVertex({m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]});
    for (size_t k = 0; k < m.indices.size(); k += 3)
        object->AddFace4(3, int(m.indices[k]), int(m.indices[k + 1]), int(m.indices[k + 2]), -1);
    return object;
}

// Nearest-vertex distances through a uniform grid of cells.
class PointGrid {
public:
    PointGrid(const std::vector<MPoint>& points, float cell) : points(points), cell(cell)
    {
        for (int i = 0; i < int(points.size()); ++i)
            cells[Key(Cell(points[i].x), Cell(points[i].y), Cell(points[i].z))].push_back(i);
    }
    // Searches cubic shells of cells around p, one ring further each time. A hit does not end the
    // search at once, since a point just over a cell border may be nearer: with cells of 1, a hit
    // at 0.8 in ring 0 still needs ring 1, after which 0.8 <= 1 stops it. If 1000 rings hold no
    // point, the result is infinity.
    float Nearest(const MPoint& p) const
    {
        const int cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
        float best = INFINITY;
        for (int r = 0; r < 1000; ++r) {
            for (int x = cx - r; x <= cx + r; ++x)
                for (int y = cy - r; y <= cy + r; ++y)
                    for (int z = cz - r; z <= cz + r; ++z) {
                        // Keeps only the surface of the cube, as its inside was searched by
                        // smaller rings: at r = 2, 98 of the 125 cells are looked up.
                        if (std::max({std::abs(x - cx), std::abs(y - cy), std::abs(z - cz)}) != r)
                            continue;
                        auto it = cells.find(Key(x, y, z));
                        if (it == cells.end())
                            continue;
                        for (int i : it->second)
                            best = std::min(best, (points[size_t(i)] - p).Length());
                    }
            // Anything in a further ring lies at least r cells away.
            if (best <= float(r) * cell)
                break;
        }
        return best;
    }

private:
    // Rounds down rather than toward zero, so -0.5 cells falls in cell -1. Truncation would make
    // cell 0 twice as wide and break the distance bound that ends the search.
    int Cell(float v) const { return int(std::floor(v / cell)); }
    static uint64_t Key(int x, int y, int z)
    {
        // Packs 21 bits of each coordinate into one key. Negative cells wrap, -1 becoming
        // 0x1FFFFF, so keys are distinct as long as the cells in use span fewer than 2^21 along
        // each axis.
        return (uint64_t(uint32_t(x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) |
               uint64_t(uint32_t(z) & 0x1FFFFF);
    }
    // Held by reference: the vector must outlive the grid and stay unchanged, as the cells store
    // indices into it.
    const std::vector<MPoint>& points;
    float cell;
    std::unordered_map<uint64_t, std::vector<int>> cells;
};

struct Distance {
    double largest = 0.0;
    double mean = 0.0;
};

// Both passes add to the same sum and maximum. The mean is therefore over all vertices of both
// meshes, and the input, with about ten times as many, carries most of its weight.
Distance Measure(const std::vector<MPoint>& input, const std::vector<MPoint>& result, float diagonal)
{
    Distance d;
    double sum = 0.0;
    size_t count = 0;
    const auto oneWay = [&](const std::vector<MPoint>& from, const std::vector<MPoint>& to) {
        // Sized for points spread over a surface, so that a cell holds about one. For 50000 points
        // on the sphere, whose box diagonal is about 346, a cell is 346 / 224, or about 1.5.
        const float cell = diagonal / std::sqrt(float(to.size()));
        PointGrid grid(to, cell);
        for (const MPoint& p : from) {
            const double e = grid.Nearest(p) / diagonal;
            d.largest = std::max(d.largest, e);
            sum += e;
            ++count;
        }
    };
    oneWay(input, result);
    oneWay(result, input);
    d.mean = sum / double(count);
    return d;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    double ourSeconds[2] = {};
    bool within = true;
    const char* names[2] = {"jittered sphere", "grid"};
    for (int k = 0; k < 2; ++k) {
        const Mesh mesh = k == 0 ? MakeSphere() : MakeGrid();
        std::vector<MPoint> input(size_t(mesh.VertexCount()));
        // Starting from reversed infinities lets the first vertex set both corners.
        MPoint lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (int i = 0; i < mesh.VertexCount(); ++i) {
            input[size_t(i)] = {mesh.positions[3 * i], mesh.positions[3 * i + 1], mesh.positions[3 * i + 2]};
            lo = {std::min(lo.x, input[size_t(i)].x), std::min(lo.y, input[size_t(i)].y),
                  std::min(lo.z, input[size_t(i)].z)};
            hi = {std::max(hi.x, input[size_t(i)].x), std::max(hi.y, input[size_t(i)].y),
                  std::max(hi.z, input[size_t(i)].z)};
        }
        const float diagonal = (hi - lo).Length();

        std::unique_ptr<MObject> object;
        // The simplifier may write up to the full input index count, so the buffer has that size
        // and not a tenth of it.
        std::vector<unsigned> destination(mesh.indices.size());
        float peerError = 0.0f;
        size_t kept = 0;
        const auto [ours, peer] = MedianSecondsInTurns(
            3,
            [&] {
                // The reduction changes the object, so each turn needs a fresh one; building it
                // stays outside the clock, while Compact is counted as part of our time.
                object = ToObject(mesh);
                const int n = object->CountVertex();
                const auto start = std::chrono::steady_clock::now();
                ReduceObjectPolygons(nullptr, nullptr, object.get(), n, n / 10);
                object->Compact(false);
                return Seconds(start);
            },
            [&] {
                const auto start = std::chrono::steady_clock::now();
                // The 12 is the stride in bytes of three floats. The target counts indices, not
                // triangles, and the error limit of 1.0, relative to the mesh's size, is loose
                // enough to leave the count in charge.
                kept = meshopt_simplify(destination.data(), mesh.indices.data(), mesh.indices.size(),
                                        mesh.positions.data(), size_t(mesh.VertexCount()), 12,
                                        mesh.indices.size() / 10, 1.0f, 0, &peerError);
                return Seconds(start);
            });
        std::vector<MPoint> ourResult;
        for (int i = 0; i < object->vertexSlots; ++i)
            ourResult.push_back(object->vertices[i].pos);

        // The simplifier picks among the input's vertices and returns only indices, so its vertex
        // list is rebuilt by marking each index used, which also drops repeats. Its distances back
        // to the input are therefore zero.
        std::vector<char> used(size_t(mesh.VertexCount()), 0);
        for (size_t i = 0; i < kept; ++i)
            used[destination[i]] = 1;
        std::vector<MPoint> peerResult;
        for (int i = 0; i < mesh.VertexCount(); ++i)
            if (used[size_t(i)])
                peerResult.push_back(input[size_t(i)]);
        // Turns the simplifier's relative error into the mesh's own units for the printed absolute
        // figure.
        const float scale = meshopt_simplifyScale(mesh.positions.data(), size_t(mesh.VertexCount()), 12);

        const Distance ourDistance = Measure(input, ourResult, diagonal);
        const Distance peerDistance = Measure(input, peerResult, diagonal);
        std::printf("%s, %zu triangles to a tenth: ours %.0f ms (%d vertices, %d triangles), meshoptimizer "
                    "%.0f ms (%zu vertices, %zu triangles); ratio %.2f (goal at least 0.5)\n",
                    names[k], mesh.indices.size() / 3, ours * 1e3, object->CountVertex(), object->liveFaceCount,
                    peer * 1e3, peerResult.size(), kept / 3, peer / ours);
        std::printf("  vertex distance over the diagonal, largest / mean: ours %.5f / %.6f, meshoptimizer "
                    "%.5f / %.6f; meshoptimizer's own error %.5f (absolute %.4f)\n",
                    ourDistance.largest, ourDistance.mean, peerDistance.largest, peerDistance.mean, peerError,
                    peerError * scale);
        ourSeconds[k] = ours;
        // The exit status allows ten times meshoptimizer's time on each mesh; the printed goal of
        // 0.5 does not affect it.
        within = within && ours <= 10 * peer;
    }
    std::printf("grid over sphere: %.2f (goal at most 2)\n", ourSeconds[1] / ourSeconds[0]);
    return within && ourSeconds[1] <= 2 * ourSeconds[0] ? 0 : 1;
}
