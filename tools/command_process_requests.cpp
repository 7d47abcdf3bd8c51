// What a plug-in tool asks of its tool through the plug-in messages.
#include "foundation/matrix.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/command_process.h"

// Carries out what a plug-in asks of the running tool: an undo step, a redraw, or a pick at a
// pixel. The first two only leave marks in result, to be acted on after the call. The pick borrows
// the tool's option and view for one PickElement call, puts them back, and turns the hit into
// indices and a world position.
void CommandProcess::SetUpdateUndo()
{
    result.updateUndo = true;
}

// Adds one pane's bit to those already asked for: scene index 2 adds 4. A negative index, for a
// scene that is not the document's, adds nothing.
void CommandProcess::RedrawScene(const MScene* scene)
{
    if (!document || !scene)
        return;
    const int index = document->getSceneIndex(scene);
    if (index >= 0)
        result.redrawMask |= 1 << index;
}

void CommandProcess::RedrawAll()
{
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The three flags are input and output: they say which kinds may be hit and come back naming the
// one that was. When PickElement finds nothing, they and the other outputs keep the caller's
// values.
bool CommandProcess::HitTestAt(bool* vertex, bool* line, bool* face, int x, int y, MPoint* position, int* object,
                               int* vertexIndex, int* lineIndex, int* faceIndex)
{
    if (!document)
        return false;
    const EditOption savedOption = option;
    const MPixelPoint savedPoint = view.curPoint;
    option.editVertex = *vertex ? 1 : 0;
    option.editEdge = *line ? 1 : 0;
    option.editFace = *face ? 1 : 0;
    view.curPoint = {x, y};
    MSelectVertex pickVertex;
    MSelectLine pickEdge;
    MSelectFace pickFace;
    MPoint hit;
    MEdgeHit edgeHit;
    const bool picked = PickElement(&pickVertex, &pickEdge, &pickFace, &hit, &edgeHit, nullptr);
    // The switches and the pointer go back before any return below, so a miss cannot leave the
    // tool with the plug-in's settings.
    option.editVertex = savedOption.editVertex;
    option.editEdge = savedOption.editEdge;
    option.editFace = savedOption.editFace;
    view.curPoint = savedPoint;
    if (!picked)
        return false;
    *object = *vertexIndex = *lineIndex = *faceIndex = -1;
    float global[16];
    // Vertex positions are local to their object, so they pass through its global matrix to reach
    // the world.
    auto toWorld = [&](const MObject* o, const MPoint& local) {
        ZRMatrix m;
        document->getGlobalMatrix(global, o);
        for (int i = 0; i < 16; ++i)
            m.m[i] = global[i];
        MPoint out;
        ZRMatrix::TransformPoint(out, m, local);
        return out;
    };
    if (pickVertex.object >= 0 && pickVertex.vertex >= 0) {
        *vertex = true;
        *line = *face = false;
        *object = pickVertex.object;
        *vertexIndex = pickVertex.vertex;
        const MObject* o = document->getObject(pickVertex.object);
        *position = toWorld(o, o->vertices[pickVertex.vertex].pos);
        return true;
    }
    // The side and the place along it come from edgeHit, so an edge counts only when edgeHit names
    // a face as well.
    const bool edge = edgeHit.face >= 0 && pickEdge.object >= 0;
    if (!edge && pickFace.object < 0)
        return false;
    if (!edge) {
        *face = true;
        *vertex = *line = false;
        *object = pickFace.object;
        *faceIndex = pickFace.face;
        MScene* scene = document->currentScene;
        *position = scene->ViewToWorld(scene->ScreenToView(hit));
        return true;
    }
    *line = true;
    *vertex = *face = false;
    *object = pickEdge.object;
    *faceIndex = edgeHit.face;
    *lineIndex = edgeHit.side;
    const MObject* o = document->getObject(pickEdge.object);
    const MFace& f = o->faces[edgeHit.face];
    const MPoint& p0 = o->vertices[f.index[edgeHit.side]].pos;
    // The remainder closes the outline: side 3 of a four-cornered face runs from corner 3 back to
    // corner 0.
    const MPoint& p1 = o->vertices[f.index[(edgeHit.side + 1) % f.numVertex]].pos;
    const float t = edgeHit.t;
    *position = toWorld(o, {(1 - t) * p0.x + t * p1.x, (1 - t) * p0.y + t * p1.y, (1 - t) * p0.z + t * p1.z});
    return true;
}
