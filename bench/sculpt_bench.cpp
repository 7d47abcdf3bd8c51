// link: zr_modelling
// One dab of each sculpt brush on a grid of 1M quads, with automatic
// subdivision off and on and the distance step on 1 and 2 threads, beside
// the peer: a plain loop measuring every vertex's distance to the same
// segment. Goals: a dab without subdivision within 4x the peer, with it
// within 10x, and 2 threads faster than 1 on the distance step.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_timing.h"
#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_sculpt_process.h"

namespace {

constexpr int kCells = 1000;
constexpr float kSize = 600.0f;

struct SculptGrid {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    MObject* object = nullptr;
    MVector<float> weights;

    SculptGrid()
    {
        document->setCurrentView(2);
        document->initSceneSize(1280, 960);
        object = document->getObject(0);
        const int side = kCells + 1;
        // Room to grow, as a mesh has after its first strokes: the arrays'
        // one-time doubling is no part of a dab.
        object->ResizeVertexBuffer(side * side + side * side / 4, true);
        object->ResizeFaceBuffer(kCells * kCells + kCells * kCells / 4, true);
        const float step = kSize / float(kCells);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                object->AddVertex({(float(x) - kCells / 2.0f) * step, (float(y) - kCells / 2.0f) * step, 0.0f});
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const int v = y * side + x;
                object->AddFace4(4, v, v + side, v + side + 1, v + 1);
            }
        object->CreateOctree();
        weights.SetCount(object->vertexSlots);
        std::fill(weights.begin(), weights.end(), 0.0f);
    }
    // The face under the middle of the grid.
    int MiddleFace() const { return (kCells / 2) * kCells + kCells / 2; }
};

// The tool at a stroke's second dab over the middle of the grid.
void PrepareStroke(CommandSculptProcess& tool, SculptGrid& grid, int brush, bool subdivide)
{
    tool.document = grid.document.get();
    tool.brush = brush;
    tool.autoSubdivide = subdivide;
    tool.option.pressure = 1.0f;
    tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
    // Edges of 0.6 against 0.25 x 2: split under the brush.
    tool.worldRadius = 2.0f;
    tool.strokeObject = 0;
    tool.strokeWeights = &grid.weights;
    tool.lastDabPoint = MPoint{1.1f, 0.2f, 0.0f};
    tool.lastStrength = 1.0f;
    MPoint screen;
    grid.document->currentScene->WorldToScreen(MPoint{0.1f, 0.2f, 0.0f}, nullptr, &screen);
    tool.grabAnchor = screen;
    tool.view.curPoint = MPixelPoint{grid.document->currentScene->centerX + 4, grid.document->currentScene->centerY};
    if (brush == kSculptGrab)
        tool.ComputeGrabWeights(grid.object, screen);
}

bool Dab(CommandSculptProcess& tool, SculptGrid& grid)
{
    MPoint screen;
    grid.document->currentScene->WorldToScreen(MPoint{0.1f, 0.2f, 0.0f}, nullptr, &screen);
    const int face = grid.MiddleFace();
    switch (tool.brush) {
    case kSculptDraw: return tool.DrawDab(grid.object, 0, face, true, screen);
    case kSculptInflate: return tool.InflateDab(grid.object, 0, face, true, screen);
    case kSculptGrab: return tool.GrabDab(grid.object, 0, face, true, screen);
    case kSculptSmooth: return tool.SmoothDab(grid.object, 0, face, true, screen);
    default: return tool.FlatDab(grid.object, 0, face, true, screen);
    }
}

} // namespace

int main()
{
    gIniInfo.SetDefaults();
    const char* names[5] = {"Draw", "Inflate", "Grab", "Smooth", "Flat"};
    CommandSculptProcess tool;
    SculptGrid reused;
    const MVertex* vertices = reused.object->vertices.GetItems();
    const int n = reused.object->vertexSlots;
    std::vector<float> distances(static_cast<size_t>(n));
    const MPoint a{0.1f, 0.2f, 0.0f}, b{1.1f, 0.2f, 0.0f};
    const double peer = BestSeconds(9, [&] {
        for (int i = 0; i < n; ++i)
            distances[size_t(i)] = GetSegmentDistance(vertices[i].pos, a, b, nullptr, nullptr);
    });
    std::printf("peer, plain distance loop over %d vertices: %.2f ms\n", n, peer * 1e3);

    double split[2];
    for (int threads = 1; threads <= 2; ++threads) {
        split[threads - 1] = BestSeconds(9, [&] {
            ComputeDistancesSplit(tool.worker, threads, vertices, 0, n, distances.data(), a, b, true);
        });
        std::printf("distance step, %d thread(s), symmetric: %.2f ms\n", threads, split[threads - 1] * 1e3);
    }
    std::printf("distance step 2 threads / 1 thread: %.2f (goal below 1)\n", split[1] / split[0]);

    for (int threads = 1; threads <= 2; ++threads) {
        gIniInfo.ProcessorCount = threads;
        for (int brush = 0; brush < 5; ++brush) {
            // Without subdivision the mesh keeps its size: one grid serves.
            PrepareStroke(tool, reused, brush, false);
            const double plain = BestSeconds(9, [&] { Dab(tool, reused); });
            std::printf("%d thread(s), %-7s no subdivision: %7.2f ms, %.2f x peer (limit 4)\n", threads,
                        names[brush], plain * 1e3, plain / peer);
            if (brush > kSculptGrab)
                continue;  // Smooth and Flat never subdivide
            // The first dab on a fresh grid does the subdividing.
            double best = 0.0;
            int faces = 0;
            for (int run = 0; run < 5; ++run) {
                SculptGrid grid;
                PrepareStroke(tool, grid, brush, true);
                const int before = grid.object->faceSlots;
                const double s = BestSeconds(1, [&] { Dab(tool, grid); });
                faces = grid.object->faceSlots - before;
                best = run == 0 || s < best ? s : best;
            }
            std::printf("%d thread(s), %-7s subdivision:    %7.2f ms, %.2f x peer (limit 10), %d faces added\n",
                        threads, names[brush], best * 1e3, best / peer, faces);
        }
    }
    tool.strokeWeights = nullptr;
    return 0;
}
