// link: zr_model
// The projection step of a pane redraw over a 1000 x 1000 quad grid (1M
// faces) in the perspective pane, as a hover redraw runs it: nothing moved,
// the camera is the same. Ours drops only stale projections, so nothing is
// projected again; the peer is the redraw that marks every object out of
// date and projects it afresh. Then the same after an edit, where both
// project: ours must cost no more than the peer's there.
#include <cstdio>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/projection_key.h"
#include "model/scene.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;

// What a renderer does before it draws an object: project it when it is not.
void ProjectWhatIsStale(MDocument& doc)
{
    for (int i = 0; i < doc.objectCount; ++i) {
        MObject* o = doc.objects[i];
        if (!(o->GetCurrentGeometry()->state & MGEOM_ALLOC_GEOMETRY))
            doc.currentScene->ProjectObject(o);
    }
}

} // namespace

int main()
{
    MDocument doc;
    MObject* o = doc.objects[0];
    o->ResizeVertexBuffer(kSide * kSide, true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            o->AddVertex({float(x - kCells / 2), 0.0f, float(y - kCells / 2)});
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const int v = y * kSide + x;
            o->AddFace4(4, v, v + 1, v + kSide + 1, v + kSide);
        }
    doc.setCurrentView(0);
    doc.initSceneSize(1280, 960);
    ProjectWhatIsStale(doc);

    const double oursHover = BestSeconds(5, [&] {
        doc.initSceneSize(1280, 960);
        InvalidateStaleProjections(doc);
        ProjectWhatIsStale(doc);
    });
    const double peerHover = BestSeconds(5, [&] {
        doc.initSceneSize(1280, 960);
        o->InvalidateGeometry();
        ProjectWhatIsStale(doc);
    });
    const double oursEdit = BestSeconds(5, [&] {
        o->SetModified();
        doc.initSceneSize(1280, 960);
        InvalidateStaleProjections(doc);
        ProjectWhatIsStale(doc);
    });
    const double peerEdit = BestSeconds(5, [&] {
        o->SetModified();
        doc.initSceneSize(1280, 960);
        o->InvalidateGeometry();
        ProjectWhatIsStale(doc);
    });
    std::printf("%d faces, hover redraw's projection step: ours %.3f ms, peer (all marked stale) %.3f ms\n",
                o->liveFaceCount, oursHover * 1e3, peerHover * 1e3);
    std::printf("%d faces, redraw after an edit: ours %.3f ms, peer %.3f ms (ratio %.2f, limit 1.1)\n",
                o->liveFaceCount, oursEdit * 1e3, peerEdit * 1e3, oursEdit / peerEdit);
    return 0;
}
