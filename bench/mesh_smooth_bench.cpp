// link: zr_operations
// Smoothing a torus of 250k quads at 2 and 4 divisions, beside its peer:
// appending the same numbers of vertices and faces with AddVertex and
// AddFace4 alone. The weld that ends the smoothing is timed apart.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/bench_timing.h"
#include "model/object.h"
#include "operations/mesh_smooth.h"
#include "operations/primitive_creators.h"

namespace {

std::unique_ptr<MObject> MakeTorus()
{
    TorusCreator torus;
    torus.SegX = 500;
    torus.SegY = 500;
    torus.InnerRadius = 60;
    torus.OuterRadius = 100;
    auto object = std::make_unique<MObject>();
    torus.Build(object.get());
    return object;
}

} // namespace

int main()
{
    bool within = true;
    for (int division : {2, 4}) {
        std::unique_ptr<MObject> result;
        double smooth = 0.0;
        for (int run = 0; run < 3; ++run) {
            result = MakeTorus();
            const auto start = std::chrono::steady_clock::now();
            SmoothObjectMesh(result.get(), division);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            smooth = run == 0 || s < smooth ? s : smooth;
        }
        // The weld over the finished mesh walks the same vertices as the
        // weld inside the smoothing, which here finds nothing to join.
        const double weld = BestSeconds(3, [&] { result->OptimizeVertex(0.0001f, nullptr); });
        const int vertices = result->CountVertex();
        const int faces = result->liveFaceCount;
        const double peer = BestSeconds(3, [&] {
            MObject appended;
            for (int i = 0; i < vertices; ++i)
                appended.AddVertex(MPoint{float(i), 0.0f, 0.0f});
            for (int f = 0; f < faces; ++f)
                appended.AddFace4(4, f % vertices, (f + 1) % vertices, (f + 2) % vertices, (f + 3) % vertices);
        });
        const double ours = smooth - weld;
        std::printf("torus of 250000 quads, N = %d: %d vertices, %d quads; smoothing %.0f ms (weld %.0f ms "
                    "apart), appending alone %.0f ms; ratio %.2f (goal at most 3)\n",
                    division, vertices, faces, ours * 1e3, weld * 1e3, peer * 1e3, ours / peer);
        within = within && ours <= 3 * peer;
    }
    return within ? 0 : 1;
}
