// link: zr_tools
// PickElement with vertex and edge editing over shown faces, on quad grids
// of 100k and 1M faces in the front view with the projection current,
// beside its peer: one plain pass over the projected vertex array counting
// the points in a box. Also the face and edge searches alone, and what the
// screen index those searches share adds to a projection.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"

namespace {

struct Scene {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    MObject* object = nullptr;
    CommandProcess tool;

    explicit Scene(int cells)
    {
        gIniInfo.SetDefaults();
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        document->setCurrentView(2);
        document->initSceneSize(1280, 960);
        object = document->getObject(0);
        const int side = cells + 1;
        object->ResizeVertexBuffer(side * side, true);
        object->ResizeFaceBuffer(cells * cells, true);
        const float step = 400.0f / float(cells);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                object->AddVertex({(float(x) - cells / 2.0f) * step, (float(y) - cells / 2.0f) * step, 0.0f});
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                const int v = y * side + x;
                object->AddFace4(4, v, v + side, v + side + 1, v + 1);
            }
        tool.document = document.get();
        tool.option.editVertex = tool.option.editEdge = 1;
        tool.option.showFace = 1;
        tool.view.curPoint = MPixelPoint{643, 478};
        EnsureObjectProjection(object, document->currentScene, 10);
    }
};

int CountInBox(const MGeometry* g, int count)
{
    int inside = 0;
    const MPoint* p = g->points.GetItems();
    for (int i = 0; i < count; ++i)
        inside += (p[i].x >= -3.0f && p[i].x <= 3.0f && p[i].y >= -3.0f && p[i].y <= 3.0f) ? 1 : 0;
    return inside;
}

struct Figures {
    double pick, plain, line, face, projection, indexed;
};

Figures Measure(int cells)
{
    Scene s(cells);
    const MGeometry* g = s.object->GetCurrentGeometry();
    volatile int sink = 0;
    MSelectVertex v;
    MSelectLine e;
    MSelectFace f;
    // The first pick may build what the projection's queries share.
    s.tool.PickElement(&v, &e, &f, nullptr, nullptr, nullptr);
    Figures out{};
    out.pick = BestSeconds(7, [&] { sink = s.tool.PickElement(&v, &e, &f, nullptr, nullptr, nullptr); });
    out.plain = BestSeconds(7, [&] { sink = CountInBox(g, s.object->vertexSlots); });
    const MPoint p{3.0f, -2.0f, 0.5f};
    out.line = BestSeconds(7, [&] {
        MLineHit hit;
        sink = int(GetNearLine2D(s.object, s.document->currentScene, p, &hit, 7));
    });
    out.face = BestSeconds(7, [&] {
        MPoint hit;
        sink = GetFrontFace(s.object, s.document->currentScene, p, &hit, 7);
    });
    MScene* scene = s.document->currentScene;
    // The two in turn, best of each, so a change of the machine's load
    // falls on both alike.
    for (int run = 0; run < 11; ++run) {
        const double projection = BestSeconds(1, [&] {
            s.object->InvalidateGeometry();
            sink = EnsureObjectProjection(s.object, scene, 10);
        });
        // The first query after a projection makes the screen index.
        const double indexed = BestSeconds(1, [&] {
            s.object->InvalidateGeometry();
            EnsureObjectProjection(s.object, scene, 10);
            MPoint hit;
            sink = GetFrontFace(s.object, scene, p, &hit, 7);
        });
        out.projection = run == 0 ? projection : std::min(out.projection, projection);
        out.indexed = run == 0 ? indexed : std::min(out.indexed, indexed);
    }
    (void)sink;
    return out;
}

} // namespace

int main()
{
    double pick[2] = {};
    const int sizes[2] = {316, 1000};
    for (int k = 0; k < 2; ++k) {
        const Figures f = Measure(sizes[k]);
        pick[k] = f.pick;
        std::printf("%d faces: PickElement %.3f ms, plain vertex pass %.3f ms (ratio %.2f, limit 4); "
                    "GetNearLine2D %.3f ms (%.2f), GetFrontFace %.3f ms (%.2f)\n",
                    sizes[k] * sizes[k], f.pick * 1e3, f.plain * 1e3, f.pick / f.plain, f.line * 1e3,
                    f.line / f.plain, f.face * 1e3, f.face / f.plain);
        std::printf("%d faces: projection %.2f ms, with the screen index %.2f ms (ratio %.2f, limit 2)\n",
                    sizes[k] * sizes[k], f.projection * 1e3, f.indexed * 1e3, f.indexed / f.projection);
    }
    std::printf("PickElement 1M / 100k faces: %.2f (limit 12)\n", pick[1] / pick[0]);
    return 0;
}
