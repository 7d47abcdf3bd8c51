// The select tool's belt of faces across an edge and its edge loop: the
// straightest run of edges through the picked one, selected by drag
// distance or at once by a click.
#include <unordered_set>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/command_select_process.h"
#include "tools/element_picking.h"

namespace {

MObject* ObjectAt(MDocument* document, int index)
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

// The nearest edge of a triangle or quad into pickEdge; the point under the
// pointer on it becomes the drag's start.
void PickLoopEdge(CommandSelectProcess& tool)
{
    MEdgePoint hit;
    PickNearestEdge(tool.document, &tool.view, &tool.option, &hit, true, nullptr);
    if (tool.view.pickEdge.face >= 0)
        InitDragInfo(&tool.drag, hit.world, hit.depth);
}

// An edge as one key: face and corner.
long long EdgeKey(int face, int corner) { return (long long)face * 4 + corner; }

} // namespace

// Floods from the picked face with an explicit stack, leaving a quad by the side opposite the one
// it was entered by. The picked face's selection state, read once before the loop changes it,
// decides for the whole belt: selected means remove, otherwise add. That holds for the vertices
// too, even with editFace off.
void CommandSelectProcess::BeltFacesDown()
{
    PickLoopEdge(*this);
    const MSelectLine pick = view.pickEdge;
    if (pick.face < 0)
        return;
    MObject* object = ObjectAt(document, pick.object);
    if (!object) {
        DebugPrint(L"Invalid object index in CommandSelectProcess::BeltFacesDown()", 1);
        return;
    }
    object->UpdateRelation(false);
    const bool s = document->isSelectFace(MSelectFace{pick.object, pick.face});
    const int faceCount = object->faceSlots;
    MVector<uint8_t> visited(document);
    MVector<BeltInfo> stack(document);
    // A face is marked when it is pushed, so it enters the stack at most once and faceCount
    // entries are enough.
    if (!visited.SetCount(faceCount) || !stack.SetCount(faceCount)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    std::fill(visited.begin(), visited.end(), uint8_t(0));
    int top = 0;
    stack[top++] = BeltInfo{pick.face, pick.line};
    visited[pick.face] = 1;
    // Crosses one edge to its neighbour. The corner pushed is the shared edge as the neighbour
    // numbers it, which lets the neighbour find its own opposite side. A border edge has a
    // negative link face and ends the belt there.
    const auto enter = [&](const MFace& face, int edge) {
        const MEdgeLink link = face.edgeLink[edge];
        if (link.face >= 0 && link.face < faceCount && !visited[link.face]) {
            visited[link.face] = 1;
            stack[top++] = BeltInfo{link.face, link.edge};
        }
    };
    while (top > 0) {
        const BeltInfo entry = stack[--top];
        const MFace& face = object->faces[entry.face];
        const int n = face.numVertex;
        if (option.editFace) {
            const MSelectFace f{pick.object, entry.face};
            if (s)
                document->deleteSelectFace(f, true);
            else
                document->addSelectFace(f, true);
        }
        if (option.editVertex) {
            for (int c = 0; c < n; ++c) {
                const MSelectVertex v{pick.object, face.index[c]};
                if (s)
                    document->deleteSelectVertex(v, true);
                else
                    document->addSelectVertex(v, true);
            }
        }
        if (n < 3)
            continue;
        // For the picked face this crosses the picked edge itself and gives the belt its second
        // direction; for a face reached later it normally leads back to a visited one. A quad
        // entered by edge 1 goes on through (1 + 2) % 4 = 3, while a triangle ends the belt.
        enter(face, entry.corner % n);
        // Only a quad has a side opposite the one entered by.
        if (n == 4)
            enter(face, (entry.corner + 2) % 4);
    }
    document->UpdateCurrentUndo(true);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Works out the loop at the press and keeps its record: edges with their distances along the walk
// go into loopEdges, for EdgeLoopDrag to apply by distance or EdgeLoopUp to apply in one go. Marks
// set during the walk are temporary; the picked edge alone stays changed.
void CommandSelectProcess::EdgeLoopDown()
{
    loopEdges.SetCount(0);
    PickLoopEdge(*this);
    const MSelectLine pick = view.pickEdge;
    if (pick.face < 0)
        return;
    MObject* object = ObjectAt(document, pick.object);
    if (!object) {
        DebugPrint(L"Invalid object index in CommandSelectProcess::EdgeLoopDown()", 1);
        return;
    }
    object->UpdateRelation(false);
    // Fixed at the press, so a change of Ctrl during the drag does not turn the action round.
    loopSelect = !option.ctrlKey;
    const int objectIndex = pick.object;
    const auto apply = [&](int face, int corner, bool select) {
        const MSelectLine line{objectIndex, face, corner};
        if (select)
            document->addSelectLine(line, true);
        else
            document->deleteSelectLine(line, true);
    };
    // The edges collected so far, for deselecting only: a run of edges whose
    // selection is fixed stays selected under the walk, so only this record
    // ends a walk round a closed ring of them.
    std::unordered_set<long long> collected;
    const auto record = [&](int face, int corner, float distance) {
        // Callers record an edge before they change its selection, so an edge that could not be
        // stored is left untouched.
        if (!loopEdges.Add(LoopEdgeItem{face, corner, distance}))
            return false;
        if (!loopSelect)
            collected.insert(EdgeKey(face, corner));
        return true;
    };
    if (!record(pick.face, pick.line, 0.0f))
        return;
    apply(pick.face, pick.line, loopSelect);
    const MFace& picked = object->faces[pick.face];
    // Deselecting clears the picked edge on both of its sides, or it would
    // still show selected through the face across it.
    int pickedSides = 1;
    const MEdgeLink pickedTwin = picked.edgeLink[pick.line];
    if (!loopSelect && pickedTwin.face >= 0 &&
        document->isSelectLine(MSelectLine{objectIndex, pickedTwin.face, pickedTwin.edge})) {
        if (record(pickedTwin.face, pickedTwin.edge, 0.0f)) {
            apply(pickedTwin.face, pickedTwin.edge, false);
            pickedSides = 2;
        }
    }

    struct Walk {
        int vertex;
        MPoint direction;
        float length;
        bool active;
    };
    // The two ends walk outwards: a starts in the direction from b to a, and b in the opposite
    // one. Lengths count from these ends and leave out the picked edge's own length.
    const int a = picked.index[pick.line];
    const int b = picked.index[(pick.line + 1) % picked.numVertex];
    MPoint d = object->vertices[a].pos - object->vertices[b].pos;
    NormalizeVector3(d);
    Walk walks[2] = {{a, d, 0.0f, true}, {b, -d, 0.0f, true}};

    const auto step = [&](Walk& walk) {
        const MPoint& v = object->vertices[walk.vertex].pos;
        // Starting at 0 with a strict comparison admits turns of less than 90 degrees: an edge at
        // 45 degrees scores about 0.71, a square corner 0 and the edge just walked -1. On a tie
        // the first one found stays.
        float best = 0.0f;
        int bestFace = -1, bestCorner = -1, bestVertex = -1;
        const MRelateFaceForVertex& list = object->faceLists[walk.vertex];
        const int32_t* faces = list.faces();
        const auto consider = [&](int face, int corner, int w) {
            MPoint u = object->vertices[w].pos - v;
            NormalizeVector3(u);
            const float dot = walk.direction.Dot(u);
            if (dot > best) {
                best = dot;
                bestFace = face;
                bestCorner = corner;
                bestVertex = w;
            }
        };
        for (int k = 0; k < list.count; ++k) {
            const int f = faces[k];
            const MFace& face = object->faces[f];
            const int n = face.numVertex;
            for (int i = 0; i < n; ++i) {
                if (face.index[i] != walk.vertex)
                    continue;
                // A corner names the edge to the next corner, so the edge to the previous vertex
                // goes by that vertex's corner. In a quad with the walk at corner 0 these are
                // edges 0 and 3.
                consider(f, i, face.index[(i + 1) % n]);
                consider(f, (i + n - 1) % n, face.index[(i + n - 1) % n]);
            }
        }
        if (bestFace < 0)
            return false;
        const MSelectLine e1{objectIndex, bestFace, bestCorner};
        const bool sel1 = document->isSelectLine(e1);
        const MEdgeLink link = object->faces[bestFace].edgeLink[bestCorner];
        const bool twin = link.face >= 0;
        const MSelectLine e2{objectIndex, link.face, link.edge};
        const bool sel2 = twin ? document->isSelectLine(e2) : sel1;
        MPoint u = object->vertices[bestVertex].pos - v;
        // The distance is that of the edge's far end: edges 2 and 3 units long are recorded at 2
        // and 5.
        const float length = walk.length + NormalizeVector3(u);
        if (loopSelect) {
            // An edge selected on either side ends the walk. As the walk marks its own edges, this
            // also stops it on a closed ring, where the two ends meet.
            if (sel1 || sel2 || !record(bestFace, bestCorner, length))
                return false;
            apply(bestFace, bestCorner, true);
        } else {
            if (!sel1 && !sel2)
                return false;
            if (collected.count(EdgeKey(bestFace, bestCorner)) ||
                (twin && collected.count(EdgeKey(link.face, link.edge))))
                return false;
            // Both sides are recorded, so that both come back.
            if (sel1) {
                if (!record(bestFace, bestCorner, length))
                    return false;
                apply(bestFace, bestCorner, false);
            }
            if (twin && sel2) {
                if (!record(link.face, link.edge, length))
                    return false;
                apply(link.face, link.edge, false);
            }
        }
        walk.vertex = bestVertex;
        walk.direction = u;
        walk.length = length;
        return true;
    };
    // The ends take turns, so on a closed ring they share the edges about equally instead of one
    // end going all the way round.
    while (walks[0].active || walks[1].active) {
        for (Walk& walk : walks)
            if (walk.active)
                walk.active = step(walk);
    }
    // The walk's marks go; after the press only the picked edge has changed.
    for (int i = pickedSides; i < loopEdges.GetCount(); ++i)
        apply(loopEdges[i].face, loopEdges[i].corner, !loopSelect);
    loopDistance = 0.0f;
    loopDragged = false;
}

// Changes just the edges between the previous distance and the new one. Moving from 2 to 5 applies
// the action to an edge at 3, and moving back to 2 reverses it. The picked edge at distance 0
// falls in neither band and keeps its change.
void CommandSelectProcess::EdgeLoopDrag()
{
    if (view.pickEdge.face < 0)
        return;
    if (!ObjectAt(document, view.pickEdge.object)) {
        DebugPrint(L"Invalid object index in CommandSelectProcess::EdgeLoopDown()", 1);
        return;
    }
    // The pixel is taken at the picked point's depth, so the drag distance is in world units like
    // the edge lengths.
    const MPoint q = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    const float d = (q - drag.start).Length();
    bool touched = false;
    for (const LoopEdgeItem& item : loopEdges) {
        bool select;
        // Both bands leave out their lower bound and take in the upper, so an edge at exactly the
        // pointer's distance counts as reached from either direction.
        if (d > loopDistance && loopDistance < item.distance && item.distance <= d)
            select = loopSelect;
        else if (d < loopDistance && d < item.distance && item.distance <= loopDistance)
            select = !loopSelect;
        else
            continue;
        const MSelectLine line{view.pickEdge.object, item.face, item.corner};
        if (select)
            document->addSelectLine(line, true);
        else
            document->deleteSelectLine(line, true);
        touched = true;
    }
    loopDistance = d;
    if (touched) {
        loopDragged = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandSelectProcess::EdgeLoopUp()
{
    if (loopEdges.GetCount() == 0)
        return;
    // A click is a release on the press point with no edge touched on the way. Coming back there
    // after passing over edges keeps the state the drag left.
    if (!loopDragged && view.curPoint == view.pressPoint) {
        for (const LoopEdgeItem& item : loopEdges) {
            const MSelectLine line{view.pickEdge.object, item.face, item.corner};
            if (loopSelect)
                document->addSelectLine(line, true);
            else
                document->deleteSelectLine(line, true);
        }
    }
    loopEdges.SetCount(0);
    document->UpdateCurrentUndo(true);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
