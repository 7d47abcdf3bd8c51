// The select tool's grow mode: a drag selects the vertices or faces of one
// object within the pointer's distance along the mesh and gives them back as
// the pointer returns. Also the drag begin and release that the route mode
// shares.
//
// Distances are settled nearest first from a binary heap, so every settled
// distance is exact and the settled list is sorted: the elements carrying
// the action are always a prefix of it, and a step only touches the band
// between the old and the new radius.
#include <algorithm>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/command_select_process.h"
#include "tools/select_graph.h"

namespace {

bool IsFaceAction(int action)
{
    return action == CommandSelectProcess::kAddFaces || action == CommandSelectProcess::kRemoveFaces;
}

bool IsGrowAction(int action)
{
    return action == CommandSelectProcess::kAddVertices || action == CommandSelectProcess::kRemoveVertices ||
           IsFaceAction(action);
}

bool IsAddAction(int action)
{
    return action == CommandSelectProcess::kAddVertices || action == CommandSelectProcess::kAddFaces;
}

// Min-heap order on the distance.
bool Later(const GrowHeapItem& a, const GrowHeapItem& b) { return a.distance > b.distance; }

} // namespace

MDragElements DragElementsOf(CommandSelectProcess& tool)
{
    const bool faces = tool.dragAction == CommandSelectProcess::kAddFaces ||
                       tool.dragAction == CommandSelectProcess::kRemoveFaces;
    const int objectIndex = faces ? tool.view.pickFace.object : tool.view.pickVertex.object;
    return MDragElements{tool.document, tool.document->getObject(objectIndex), objectIndex, faces};
}

void CommandSelectProcess::GrowBegin()
{
    growDistance.SetCount(0);
    growState.SetCount(0);
    growPrevious.SetCount(0);
    growOrder.SetCount(0);
    growHeap.SetCount(0);
    growApplied = 0;
    growLastDistance = 0.0f;
    if (!IsGrowAction(dragAction))
        return;
    const bool faces = IsFaceAction(dragAction);
    const int start = faces ? view.pickFace.face : view.pickVertex.vertex;
    MObject* object = document->getObject(faces ? view.pickFace.object : view.pickVertex.object);
    if (!object || start < 0) {
        dragAction = 0;
        return;
    }
    if (faces)
        object->UpdateRelation(false);
    const MDragElements elements = DragElementsOf(*this);
    const int count = elements.Count();
    // The grow mode's settled list starts with the start itself; the route
    // walks back along the predecessors.
    const bool route = mode == kModeRoute;
    if (!growDistance.SetCount(count) || !growState.SetCount(count) || (route && !growPrevious.SetCount(count)) ||
        (!route && !growOrder.Add(start))) {
        // Nothing is written without its storage, and the drag does nothing.
        growDistance.SetCount(0);
        growState.SetCount(0);
        growPrevious.SetCount(0);
        dragAction = 0;
        return;
    }
    for (int e = 0; e < count; ++e) {
        growDistance[e] = kGrowUnreached;
        growState[e] = elements.IsLive(e) && elements.IsSelected(e);
    }
    if (route)
        std::fill(growPrevious.begin(), growPrevious.end(), -1);
    growDistance[start] = 0.0f;
    const bool changed = elements.Set(start, IsAddAction(dragAction));
    if (!route) {
        // The start is settled and carries the action; its links wait.
        growApplied = 1;
        elements.ForEachLink(start, [&](int n, float d) {
            if (d < growDistance[n]) {
                growDistance[n] = d;
                if (growHeap.Add(GrowHeapItem{d, n}))
                    std::push_heap(growHeap.begin(), growHeap.end(), Later);
            }
        });
    } else {
        // The route's front: the start's neighbours.
        elements.ForEachLink(start, [&](int n, float d) {
            if (d < growDistance[n]) {
                if (growDistance[n] == kGrowUnreached)
                    growOrder.Add(n);
                growDistance[n] = d;
                growPrevious[n] = start;
            }
        });
    }
    if (changed) {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandSelectProcess::SettleGrow(float radius)
{
    const MDragElements elements = DragElementsOf(*this);
    for (int settled = 0; settled < growStepLimit && growHeap.GetCount() > 0;) {
        const GrowHeapItem top = growHeap[0];
        if (top.distance > radius)
            return;
        std::pop_heap(growHeap.begin(), growHeap.end(), Later);
        growHeap.SetCount(growHeap.GetCount() - 1);
        // A later, shorter distance made this entry stale.
        if (top.distance != growDistance[top.element])
            continue;
        if (!growOrder.Add(top.element))
            return;
        ++settled;
        elements.ForEachLink(top.element, [&](int n, float d) {
            const float nd = top.distance + d;
            if (nd < growDistance[n]) {
                growDistance[n] = nd;
                if (growHeap.Add(GrowHeapItem{nd, n}))
                    std::push_heap(growHeap.begin(), growHeap.end(), Later);
            }
        });
    }
}

void CommandSelectProcess::GrowDrag()
{
    if (!IsGrowAction(dragAction))
        return;
    const MPoint p = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    const float radius = (p - drag.start).Length();
    // Settling continues even at an unchanged radius: a step cut short by
    // the limit is finished by the next ones.
    SettleGrow(radius);
    const MDragElements elements = DragElementsOf(*this);
    const bool add = IsAddAction(dragAction);
    bool changed = false;
    const int settled = growOrder.GetCount();
    while (growApplied < settled && growDistance[growOrder[growApplied]] <= radius) {
        const int e = growOrder[growApplied++];
        if (elements.IsLive(e))
            changed |= elements.Set(e, add);
    }
    // The start (the first entry, distance 0) keeps the action.
    while (growApplied > 1 && growDistance[growOrder[growApplied - 1]] > radius) {
        const int e = growOrder[--growApplied];
        if (elements.IsLive(e))
            changed |= elements.Set(e, growState[e]);
    }
    growLastDistance = radius;
    if (changed) {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandSelectProcess::GrowEnd()
{
    CommandEditProcess::OnLeftButtonUp();
    growDistance.SetCount(0);
    growState.SetCount(0);
    growPrevious.SetCount(0);
    growOrder.SetCount(0);
    growHeap.SetCount(0);
    growApplied = 0;
}
