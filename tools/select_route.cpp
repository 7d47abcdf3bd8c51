// The select tool's route mode: a drag selects the vertices or faces along
// a path from the pressed element to the one under the pointer. The search
// runs a limited number of link layers per pointer event on the distance
// field that the grow mode's drag begin set up.
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/command_select_process.h"
#include "tools/select_graph.h"

namespace {

// Link layers one pointer event explores at most.
constexpr int kRoutePasses = 100;
// Of two equally long vertex paths, the one with its longer links later
// ends nearer.
constexpr float kVertexDistanceFactor = 1.00001f;

} // namespace

void CommandSelectProcess::RouteDrag()
{
    const bool faces = dragAction == kAddFaces || dragAction == kRemoveFaces;
    const bool vertices = dragAction == kAddVertices || dragAction == kRemoveVertices;
    if (!faces && !vertices)
        return;
    MScene* scene = document->currentScene;
    const MPoint pp = scene->PixelToWorld(view.prevPoint.x, view.prevPoint.y, drag.depth);
    const MPoint pc = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    const float budget = growLastDistance + 2.0f * (pc - pp).Length();

    option.editVertex = vertices;
    option.editEdge = 0;
    option.editFace = faces;
    MSelectVertex vertex{-1, -1};
    MSelectLine line{-1, -1, -1};
    MSelectFace face{-1, -1};
    PickElement(&vertex, &line, &face, nullptr, nullptr, nullptr);
    const int startObject = faces ? view.pickFace.object : view.pickVertex.object;
    const int start = faces ? view.pickFace.face : view.pickVertex.vertex;
    const int targetObject = faces ? face.object : vertex.object;
    const int target = faces ? face.face : vertex.vertex;
    if (targetObject != startObject || target < 0)
        return;

    const MDragElements elements = DragElementsOf(*this);
    const float factor = faces ? 1.0f : kVertexDistanceFactor;
    if (growLastDistance < budget) {
        for (int pass = 0; pass < kRoutePasses; ++pass) {
            if (growOrder.GetCount() == 0 || growDistance[target] != kGrowUnreached)
                break;
            MVector<int> next;
            for (int e : growOrder) {
                const float base = growDistance[e] * factor;
                elements.ForEachLink(e, [&](int n, float d) {
                    const float nd = base + d;
                    if (nd < growDistance[n]) {
                        if (growDistance[n] == kGrowUnreached)
                            next.Add(n);
                        growDistance[n] = nd;
                        growPrevious[n] = e;
                    }
                });
            }
            growOrder = std::move(next);
        }
        growLastDistance = budget;
    }
    if (growDistance[target] == kGrowUnreached)
        return;

    bool changed = false;
    const int count = elements.Count();
    for (int e = 0; e < count; ++e)
        if (elements.IsLive(e))
            changed |= elements.Set(e, growState[e]);
    // Back along the links the distances came by: every step ends at an
    // element reached before, so the walk reaches the start, and a zero-length
    // link cannot end it short of it. The count bounds it all the same.
    const bool add = dragAction == kAddVertices || dragAction == kAddFaces;
    int c = target;
    for (int steps = 0; c >= 0 && steps < count; ++steps) {
        changed |= elements.Set(c, add);
        if (c == start)
            break;
        c = growPrevious[c];
    }
    if (changed) {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}
