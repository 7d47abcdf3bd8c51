// link: zr_tools
// Mirror pairing of a mirrored quad grid jittered within the tolerance,
// 100k and 1M faces: the whole-object vertex pass and the face pairing
// built on it. Linear: ten times the faces take about ten times as long.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_timing.h"
#include "model/object.h"
#include "tools/symmetry.h"

namespace {

// Two half grids of cells x cells / 2 quads each side of X = 0.
void BuildMirroredGrid(MObject& o, int cells)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    const int half = cells / 2, row = half + 1, column = cells + 1;
    o.ResizeVertexBuffer(2 * row * column, true);
    o.ResizeFaceBuffer(2 * half * cells, true);
    for (int side : {1, -1})
        for (int j = 0; j < column; ++j)
            for (int i = 0; i < row; ++i)
                o.AddVertex({side * (0.5f + float(i)) + jitter(random), float(j) + jitter(random), jitter(random)});
    const int offset = row * column;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < half; ++i) {
            const int a = j * row + i;
            o.AddFace4(4, a, a + 1, a + row + 1, a + row);
            o.AddFace4(4, offset + a, offset + a + row, offset + a + row + 1, offset + a + 1);
        }
}

// Batches of calls long enough (about 50 ms) that the timer and a one-off
// cost of a single call do not decide a figure: the face pairing of 100k
// faces takes about a millisecond.
template <typename Call>
int CallsPerBatch(const Call& call)
{
    return std::max(1, int(0.05 / std::max(BestSeconds(1, call), 1e-6)));
}

struct Case {
    MObject object;
    std::vector<SymmetryTable> vertices;
    std::vector<SymmetryFaceTable> faces;
    int vertexPairs = 0, facePairs = 0;
    double seconds[2] = {};

    explicit Case(int cells)
    {
        BuildMirroredGrid(object, cells);
        vertices.resize(size_t(object.vertexSlots));
        faces.resize(size_t(object.faceSlots));
    }
    void PairVertices() { vertexPairs = FindSymmetryVertices(&object, vertices.data(), nullptr, 0.1f); }
    void PairFaces() { facePairs = FindSymmetryFaces(&object, faces.data(), nullptr, vertices.data(), 0.1f); }
};

} // namespace

int main()
{
    Case cases[2] = {Case(316), Case(1000)};
    // The sizes in turn, best batch of each, so a change of the machine's
    // load falls on both alike.
    for (int pass = 0; pass < 2; ++pass) {
        const int rounds = pass == 0 ? 3 : 7;
        int calls[2];
        for (Case& c : cases)
            calls[&c - cases] = pass == 0 ? CallsPerBatch([&] { c.PairVertices(); })
                                          : CallsPerBatch([&] { c.PairFaces(); });
        for (int round = 0; round < rounds; ++round)
            for (int k = 0; k < 2; ++k) {
                Case& c = cases[k];
                const double s = BestSeconds(1, [&] {
                                     for (int i = 0; i < calls[k]; ++i)
                                         pass == 0 ? c.PairVertices() : c.PairFaces();
                                 }) /
                                 calls[k];
                c.seconds[pass] = round == 0 ? s : std::min(c.seconds[pass], s);
            }
    }
    for (const Case& c : cases)
        std::printf("%d faces: FindSymmetryVertices %.1f ms (%d pairs), FindSymmetryFaces %.2f ms (%d pairs)\n",
                    c.object.liveFaceCount, c.seconds[0] * 1e3, c.vertexPairs, c.seconds[1] * 1e3, c.facePairs);
    std::printf("1M / 100k faces: vertices %.2f, faces %.2f (limit 12)\n", cases[1].seconds[0] / cases[0].seconds[0],
                cases[1].seconds[1] / cases[0].seconds[1]);
    return 0;
}
