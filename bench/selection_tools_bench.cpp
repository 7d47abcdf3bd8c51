// link: zr_tools
// The select tool's gestures on quad grids of 100k and 1M faces, driven as
// the main window drives them: an edge-loop press and click along a row, a
// belt across the grid, a 50-step grow drag to the far corner and back, a
// route drag along the diagonal, a join of the whole grid and one brush
// step. Each must grow linearly: ten times the faces, at most twelve times
// the time. Beside them, in the same run, their peer: one walk over the
// mesh that clears the selection and updates the undo snapshot, which any
// selection change of the whole mesh costs at least.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_select_process.h"

namespace {

// Cells 8 pixels wide on the front pane; most of a big grid lies beyond
// the pane, which the tools do not mind.
constexpr float kCellPixels = 8.0f;

struct Grid {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    MObject* object = nullptr;
    CommandSelectProcess tool;
    int cells;
    float step = 1.0f;

    explicit Grid(int cells) : cells(cells)
    {
        gIniInfo.SetDefaults();
        gIniInfo.HighlightOver = false;
        document->setCurrentView(2);
        document->initSceneSize(1280, 960);
        MScene* scene = document->currentScene;
        MPoint a, b;
        scene->WorldToScreen(MPoint{0, 0, 0}, nullptr, &a);
        scene->WorldToScreen(MPoint{1, 0, 0}, nullptr, &b);
        step = kCellPixels / (b.x - a.x);
        object = document->getObject(0);
        const int side = cells + 1;
        object->ResizeVertexBuffer(side * side, true);
        object->ResizeFaceBuffer(cells * cells, true);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                object->AddVertex({float(x) * step, float(y) * step, 0.0f});
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                const int v = y * side + x;
                object->AddFace4(4, v, v + side, v + side + 1, v + 1);
            }
        document->ResetUndo();
        document->clearModified();
        tool.document = document.get();
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
    }
    MPixelPoint Pixel(float x, float y) const
    {
        const MScene* scene = document->currentScene;
        MPoint s;
        scene->WorldToScreen(MPoint{x * step, y * step, 0.0f}, nullptr, &s);
        return MPixelPoint{scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y))};
    }
    // The calls of one event as the main window makes them.
    void Press(MPixelPoint p)
    {
        tool.view.pressPoint = tool.view.prevPoint = tool.view.curPoint = p;
        tool.result.Clear();
        tool.OnLeftButtonDown();
    }
    void Move(MPixelPoint p)
    {
        tool.view.prevPoint = tool.view.curPoint;
        tool.view.curPoint = p;
        tool.result.Clear();
        tool.OnLeftButtonMove();
    }
    void Release()
    {
        tool.result.Clear();
        tool.OnLeftButtonUp();
    }
    void Clear()
    {
        document->clearSelect(15);
        document->UpdateCurrentUndo(true);
    }
    // A drag from cell corner (x0, y0) to (x1, y1) in n steps.
    void Drag(float x0, float y0, float x1, float y1, int n)
    {
        for (int k = 1; k <= n; ++k) {
            const float t = float(k) / float(n);
            Move(Pixel(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t));
        }
    }
};

struct Gesture {
    const char* name;
    void (*run)(Grid&);
};

const Gesture kGestures[] = {
    {"edge-loop press and click along a row",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeEdgeLoop;
         g.Press(g.Pixel(g.cells / 2.0f + 0.5f, g.cells / 2.0f));
         g.Release();
     }},
    {"belt across the grid",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeBelt;
         g.Press(g.Pixel(g.cells / 2.0f + 0.5f, g.cells / 2.0f));
         g.Release();
     }},
    {"grow drag to the far corner and back in 50 steps",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeGrow;
         const float n = float(g.cells);
         g.Press(g.Pixel(0, 0));
         g.Drag(0, 0, n, n, 25);
         g.Drag(n, n, 0.1f, 0.1f, 25);
         g.Release();
     }},
    {"route drag along the diagonal in 50 steps",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeRoute;
         const float n = float(g.cells);
         g.Press(g.Pixel(0, 0));
         g.Drag(0, 0, n, n, 50);
         g.Release();
     }},
    {"join of the whole grid",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeJoin;
         g.Press(g.Pixel(0.5f, 0.5f));
         g.Release();
     }},
    {"one brush step",
     [](Grid& g) {
         g.tool.mode = CommandSelectProcess::kModeBrush;
         g.Press(g.Pixel(g.cells / 2.0f, g.cells / 2.0f));
         g.Release();
     }},
};

// The best of runs of a gesture, each from a cleared selection that is not
// timed.
double BestGesture(Grid& g, const Gesture& gesture, int runs)
{
    double best = 0.0;
    for (int i = 0; i < runs; ++i) {
        g.Clear();
        const double s = BestSeconds(1, [&] { gesture.run(g); });
        best = i == 0 || s < best ? s : best;
    }
    return best;
}

} // namespace

int main()
{
    const int sizes[2] = {316, 1000};
    constexpr int kCount = int(sizeof(kGestures) / sizeof(kGestures[0]));
    double seconds[2][kCount] = {};
    double peer[2] = {};
    for (int k = 0; k < 2; ++k) {
        Grid g(sizes[k]);
        peer[k] = BestSeconds(5, [&] { g.Clear(); });
        for (int i = 0; i < kCount; ++i)
            seconds[k][i] = BestGesture(g, kGestures[i], 5);
        std::printf("%d faces: peer (clear and undo update) %.2f ms\n", sizes[k] * sizes[k], peer[k] * 1e3);
    }
    double worst = 0.0;
    for (int i = 0; i < kCount; ++i) {
        const double ratio = seconds[1][i] / seconds[0][i];
        worst = std::max(worst, ratio);
        std::printf("%s: 100k %.2f ms (%.1f peers), 1M %.2f ms (%.1f peers), 1M / 100k %.2f (limit 12)\n",
                    kGestures[i].name, seconds[0][i] * 1e3, seconds[0][i] / peer[0], seconds[1][i] * 1e3,
                    seconds[1][i] / peer[1], ratio);
    }
    std::printf("peer 1M / 100k %.2f; slowest gesture 1M / 100k %.2f (limit 12)\n", peer[1] / peer[0], worst);
    return 0;
}
