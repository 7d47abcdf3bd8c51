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

// The best time of one call over batches long enough (about 50 ms) that the
// timer and a one-off cost of a single call do not decide the figure: the
// face pairing of 100k faces takes about a millisecond.
template <typename Call>
double BestPerCallSeconds(int batches, const Call& call)
{
    const double once = BestSeconds(1, call);
    const int calls = std::max(1, int(0.05 / std::max(once, 1e-6)));
    return BestSeconds(batches, [&] {
               for (int i = 0; i < calls; ++i)
                   call();
           }) /
           calls;
}

} // namespace

int main()
{
    const int sizes[2] = {316, 1000};
    double seconds[2][2] = {};
    for (int k = 0; k < 2; ++k) {
        MObject o;
        BuildMirroredGrid(o, sizes[k]);
        std::vector<SymmetryTable> vertices(size_t(o.vertexSlots));
        std::vector<SymmetryFaceTable> faces(size_t(o.faceSlots));
        int vertexPairs = 0, facePairs = 0;
        seconds[k][0] = BestPerCallSeconds(3, [&] {
            vertexPairs = FindSymmetryVertices(&o, vertices.data(), nullptr, 0.1f);
        });
        seconds[k][1] = BestPerCallSeconds(5, [&] {
            facePairs = FindSymmetryFaces(&o, faces.data(), nullptr, vertices.data(), 0.1f);
        });
        std::printf("%d faces: FindSymmetryVertices %.1f ms (%d pairs), FindSymmetryFaces %.1f ms (%d pairs)\n",
                    o.liveFaceCount, seconds[k][0] * 1e3, vertexPairs, seconds[k][1] * 1e3, facePairs);
    }
    std::printf("1M / 100k faces: vertices %.2f, faces %.2f (limit 12)\n", seconds[1][0] / seconds[0][0],
                seconds[1][1] / seconds[0][1]);
    return 0;
}
