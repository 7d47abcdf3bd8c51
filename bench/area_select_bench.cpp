// link: zr_tools
// The rectangle and rope selections on quad grids of 100k and 1M faces, per
// element kind, beside their peer: the clearing and the undo update that
// every selection makes anyway (clearSelect(15) and UpdateCurrentUndo(true)).
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"

namespace {

// A document with one flat quad grid and the tool that selects in it. The tool holds a bare
// pointer to the document, so the two must live and die together.
struct Scene {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    MObject* object = nullptr;
    CommandProcess tool;

    explicit Scene(int cells)
    {
        gIniInfo.SetDefaults();
        document->setCurrentView(2);
        document->initSceneSize(1280, 960);
        object = document->getObject(0);
        const int side = cells + 1;
        object->ResizeVertexBuffer(side * side, true);
        object->ResizeFaceBuffer(cells * cells, true);
        // The grid spans 600 units whatever the cell count, centred on the origin: x and y run
        // from -300 to 300, and more cells only make the faces smaller.
        const float step = 600.0f / float(cells);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                object->AddVertex({(float(x) - cells / 2.0f) * step, (float(y) - cells / 2.0f) * step, 0.0f});
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                // The lowest corner index of the cell; v + side is the same column one row on.
                // With 316 cells, side is 317 and the first face is 0, 317, 318, 1.
                const int v = y * side + x;
                object->AddFace4(4, v, v + side, v + side + 1, v + 1);
            }
        document->ResetUndo();
        // As the main window does before every tool call.
        document->clearModified();
        tool.document = document.get();
        EnsureObjectProjection(object, document->currentScene, 10);
    }
    // A rope of n points round the middle of the pane.
    void SetRope(int n)
    {
        tool.ropePoints.SetCount(0);
        for (int i = 0; i < n; ++i) {
            const float t = 2.0f * 3.14159265f * float(i) / float(n);
            // The radius swings between 110 and 190 in seven lobes, so the outline is not convex.
            const float r = 150.0f + 40.0f * std::sin(7.0f * t);
            tool.ropePoints.Add(MPoint2{r * std::cos(t), r * std::sin(t)});
        }
        // The first two points are repeated at the end, so n = 100 stores 102 points.
        tool.ropePoints.Add(tool.ropePoints[0]);
        tool.ropePoints.Add(tool.ropePoints[1]);
    }
};

} // namespace

int main()
{
    // Cells per side: 316 x 316 = 99,856 faces and 1000 x 1000 = 1,000,000.
    const int sizes[2] = {316, 1000};
    const char* kinds[3] = {"vertices", "edges", "faces"};
    double worst[2] = {};
    for (int k = 0; k < 2; ++k) {
        Scene s(sizes[k]);
        const double peer = BestSeconds(9, [&] {
            s.document->clearSelect(15);
            s.document->UpdateCurrentUndo(true);
        });
        for (int kind = 0; kind < 3; ++kind) {
            s.tool.option.editVertex = kind == 0;
            s.tool.option.editEdge = kind == 1;
            s.tool.option.editFace = kind == 2;
            // A drag of 400 x 300 pixels centred on (640, 480), the middle of the 1280 x 960 pane.
            s.tool.view.pressPoint = MPixelPoint{440, 330};
            s.tool.view.curPoint = MPixelPoint{840, 630};
            const double rect = BestSeconds(9, [&] { s.tool.SelectRect(); });
            double rope[2];
            for (int r = 0; r < 2; ++r) {
                const int points = r == 0 ? 100 : 1000;
                rope[r] = BestSeconds(9, [&] {
                    // Rebuilt within the timed call, so each run selects with a complete rope; the
                    // time therefore includes making the points.
                    s.SetRope(points);
                    s.tool.SelectRope();
                });
            }
            std::printf("%d faces, %s: SelectRect %.2f ms, SelectRope 100 %.2f ms, 1000 %.2f ms; "
                        "clear and undo update %.2f ms (ratios %.2f, %.2f, %.2f; limit 2)\n",
                        sizes[k] * sizes[k], kinds[kind], rect * 1e3, rope[0] * 1e3, rope[1] * 1e3, peer * 1e3,
                        rect / peer, rope[0] / peer, rope[1] / peer);
            worst[k] = std::max({worst[k], rect, rope[0], rope[1]});
        }
    }
    // The face counts differ about tenfold, so linear growth gives about 10. The limits are only
    // printed: the program returns 0 whatever the ratios.
    std::printf("slowest selection 1M / 100k faces: %.2f (limit 12)\n", worst[1] / worst[0]);
    return 0;
}
