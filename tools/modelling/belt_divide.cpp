// The knife's straight and chain modes: an edge loop added across a belt of
// quads, from a pressed edge to the one facing it, and the loop through a
// pressed edge removed by merging the quads on its two sides.
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/cut_face_builder.h"
#include "tools/tool_services.h"

namespace {

// One record per face slot, filled as the walk reaches the face. An entryEdge of 0 or more doubles
// as the mark that the face is in the belt.
struct DivideJoinInfo {
    // Corner of the edge the walk came in by; -1: not in the belt.
    int entryEdge;
    // The edge facing it in a quad; -1 for a triangle.
    int exitEdge;
    // The new vertices on the two edges. Neighbours in the belt hold the same index for their
    // common edge, which keeps the cut joined.
    int entryVertex;
    int exitVertex;
    // 1 - f and f, f the entry point's place from the entry edge's first
    // corner.
    float entryRest;
    float entryFraction;
};

// Pairs two faces that will merge; each one's record names the other, and a partner of -1 means
// the face is left alone.
struct BeltJoinInfo {
    int partner;
    // Corner in this face of the edge shared with the partner.
    int sharedEdge;
};

// Wraps k round the face, so callers can pass e + 2 or e + 3 unreduced; k must not be negative.
MPoint CornerPos(const MObject* object, const MFace& face, int k)
{
    return object->vertices[face.index[k % face.numVertex]].pos;
}

} // namespace

// Finds the edge under the cursor and expresses it and the pressed edge as edges of one quad. True
// only when they face each other there; start and fraction may have moved to the face across by
// then.
bool CommandKnifeProcess::FindDivideEnd(MSelectLine* end, MSelectLine* start, float* fraction)
{
    if (view.pickEdge.object < 0 || view.pickEdge.object >= document->objectCount)
        return false;
    MObject* object = document->getObject(view.pickEdge.object);
    if (!object)
        return false;
    *start = view.pickEdge;
    *fraction = startFraction;
    MScene* scene = document->currentScene;
    if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
        return false;
    MLineHit hit;
    const float d = GetNearLine2D(object, scene, scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f), &hit,
                                  option.frontOnly ? 7 : 6);
    if (hit.face < 0 || d >= 3.4e34f || d >= 1.5f * gIniInfo.SelectLineDistance)
        return false;
    *end = MSelectLine{start->object, hit.face, hit.corner};
    object->UpdateRelation(false);
    // An edge can be reported from either of its faces, so one or both are swapped for their twins
    // until the faces agree. A twin runs the other way, so whenever start is swapped its fraction
    // turns round: 0.3 becomes 0.7.
    if (end->face != start->face) {
        const MEdgeLink endTwin = object->faces[end->face].edgeLink[end->line];
        const MEdgeLink startTwin = object->faces[start->face].edgeLink[start->line];
        if (endTwin.face == start->face) {
            end->face = endTwin.face;
            end->line = endTwin.edge;
        } else if (startTwin.face == end->face) {
            start->face = startTwin.face;
            start->line = startTwin.edge;
            *fraction = 1.0f - startFraction;
        } else if (startTwin.face >= 0 && startTwin.face == endTwin.face) {
            *start = MSelectLine{start->object, startTwin.face, startTwin.edge};
            *end = MSelectLine{end->object, endTwin.face, endTwin.edge};
            *fraction = 1.0f - startFraction;
        }
    }
    // Facing edges of a quad are two corners apart: a start of 3 needs an end of (3 + 2) % 4 = 1.
    return start->face == end->face && start->line != end->line && object->faces[start->face].numVertex == 4 &&
           end->line == (start->line + 2) % 4;
}

// Works in two passes: the first walks the belt and makes the vertices on its edges, the second
// replaces each face by two pieces. The edge links are read only in the first, before any face
// changes.
void CommandKnifeProcess::DivideBelt()
{
    // The temporary object only has to exist with two vertices; the cut is placed by pickEdge and
    // startFraction.
    const MObject* line = document->findTemp("TempKnife");
    if (view.pickEdge.face < 0 || !line || line->vertexSlots < 2 || view.pickEdge.object >= document->objectCount)
        return;
    MObject* object = document->getObject(view.pickEdge.object);
    if (!object)
        return;
    MSelectLine end{-1, -1, -1};
    // The members themselves are passed, so a swap to the twin face updates pickEdge and
    // startFraction for the walk below.
    if (!FindDivideEnd(&end, &view.pickEdge, &startFraction)) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        result.SetMessage(GetLangText("KnifeFail", L"面を切断できませんでした"));
        ToolBeep();
        view.pickVertex = MSelectVertex{-1, -1};
        document->deleteTempByType(1);
        return;
    }
    const int faceCount = object->faceSlots;
    MVector<DivideJoinInfo> info(document);
    MVector<int> queue(document);
    // A face is queued once at most, since its entryEdge marks it, so faceCount entries are enough
    // for the whole walk.
    if (!info.SetCount(faceCount) || !queue.Reserve(faceCount)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    for (DivideJoinInfo& d : info)
        d = DivideJoinInfo{-1, -1, -1, -1, 0.0f, 0.0f};
    document->UpdateCurrentUndo(true);

    // Corner e + 3 is joined to e and e + 2 to e + 1, so the weights cross over to keep the cut in
    // proportion. With f = 0.25 the exit point lies a quarter of the way from e + 3 to e + 2.
    const auto exitPoint = [&](const MFace& face, const DivideJoinInfo& d) {
        return CornerPos(object, face, d.entryEdge + 2) * d.entryFraction +
               CornerPos(object, face, d.entryEdge + 3) * d.entryRest;
    };
    const int s = view.pickEdge.face, k = view.pickEdge.line;
    {
        const MFace& face = object->faces[s];
        DivideJoinInfo& d = info[s];
        d = DivideJoinInfo{k, (k + 2) % 4, -1, -1, 1.0f - startFraction, startFraction};
        // The start face makes both of its vertices; each later face takes over its entry vertex
        // and makes at most the exit one.
        d.entryVertex =
            object->AddVertex(CornerPos(object, face, k) * d.entryRest + CornerPos(object, face, k + 1) * d.entryFraction);
        d.exitVertex = object->AddVertex(exitPoint(face, d));
        queue.Add(s);
    }
    // Outwards from the start face on both sides at once, one face a side a
    // step; a border, a triangle or a face already in the belt ends a side.
    for (int q = 0; q < queue.GetCount(); ++q) {
        const int x = queue[q];
        for (const int edge : {info[x].entryEdge, info[x].exitEdge}) {
            if (edge < 0)
                continue;
            const MEdgeLink link = object->faces[x].edgeLink[edge];
            if (link.face < 0 || info[link.face].entryEdge >= 0)
                continue;
            const DivideJoinInfo& from = info[x];
            const bool viaEntry = edge == from.entryEdge;
            const MFace& face = object->faces[link.face];
            DivideJoinInfo& y = info[link.face];
            y.entryEdge = link.edge;
            y.entryVertex = viaEntry ? from.entryVertex : from.exitVertex;
            // The same point measured along the twin edge, which runs the other way. With f =
            // 0.25, the face across the exit edge gets entryFraction 0.25 and the one across the
            // entry edge 0.75.
            y.entryRest = 1.0f - (viaEntry ? from.entryRest : from.entryFraction);
            y.entryFraction = 1.0f - y.entryRest;
            queue.Add(link.face);
            if (face.numVertex != 4)
                continue;
            y.exitEdge = (y.entryEdge + 2) % 4;
            const MEdgeLink across = face.edgeLink[y.exitEdge];
            // The two sides of the walk meet here. Without reusing the vertex, the common edge
            // would get two at one place and the ring would stay open.
            if (across.face >= 0 && info[across.face].entryEdge >= 0 && info[across.face].exitEdge == across.edge)
                y.exitVertex = info[across.face].exitVertex;  // the ring has closed
            else
                y.exitVertex = object->AddVertex(exitPoint(face, y));
        }
    }

    for (int q = 0; q < queue.GetCount(); ++q) {
        const int f = queue[q];
        // A copy, since adding the pieces can move the face array.
        const MFace face = object->faces[f];
        const DivideJoinInfo& d = info[f];
        const int e = d.entryEdge;
        const CutCorner entry = EdgeCorner(face, e, d.entryVertex, d.entryFraction);
        const auto old = [&](int c) { return OldCorner(face, c % face.numVertex); };
        CutPiece pieces[2];
        if (face.numVertex == 3) {
            pieces[0] = CutPiece{3, {entry, old(e + 2), old(e)}};
            pieces[1] = CutPiece{3, {entry, old(e + 1), old(e + 2)}};
        } else if (face.numVertex == 4) {
            // Measured from corner e + 2, the first of the exit edge, the place is entryRest: 0.75
            // for f = 0.25.
            const CutCorner exit = EdgeCorner(face, (e + 2) % 4, d.exitVertex, d.entryRest);
            pieces[0] = CutPiece{4, {entry, old(e + 1), old(e + 2), exit}};
            pieces[1] = CutPiece{4, {entry, exit, old(e + 3), old(e)}};
        } else {
            continue;
        }
        // The old face is deleted only once its pieces are in. A shortage ends the loop, with the
        // faces before this one already cut.
        if (!AddCutPieces(object, face, pieces, 2)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
        object->DeleteFace(f, false);
    }
    object->SetModified();
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.SetMessage(GetLangText("KnifeStraightMes", L"Ｌ：分割する辺を指定  Shift+Ｌ：辺の中心から分割"));
    view.pickVertex = MSelectVertex{-1, -1};
    document->deleteTempByType(1);
}

// Pairs the faces on both sides of the loop through the pressed edge, then merges each pair into
// one quad without their shared edge.
void CommandKnifeProcess::JoinBelt()
{
    if (cancelled || chainFace < 0 || chainPartner < 0 || view.pickEdge.object < 0 ||
        view.pickEdge.object >= document->objectCount)
        return;
    MObject* object = document->getObject(view.pickEdge.object);
    if (!object || chainFace >= object->faceSlots || chainPartner >= object->faceSlots)
        return;
    object->UpdateRelation(false);
    MVector<BeltJoinInfo> info(document);
    if (!info.SetCount(object->faceSlots)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    for (BeltJoinInfo& j : info)
        j = BeltJoinInfo{-1, -1};
    const int a0 = view.pickEdge.line;
    // The pressed edge as the partner counts it; the walk needs the corner on both sides.
    const int b0 = object->faces[chainFace].edgeLink[a0].edge;
    info[chainFace] = BeltJoinInfo{chainPartner, a0};
    info[chainPartner] = BeltJoinInfo{chainFace, b0};

    // step 1 walks on through the vertex where the pressed edge ends, step 3
    // back through the one where it starts.
    for (const int step : {1, 3}) {
        int a = chainFace, ea = a0, b = chainPartner, eb = b0;
        for (;;) {
            // The two faces run along the shared edge in opposite directions, so a steps forward
            // where b steps back to reach the same vertex. With ea = 2, eb = 0 and step 1, both
            // read their edge 3.
            const MEdgeLink toA = object->faces[a].edgeLink[(ea + step) % 4];
            const int nextA = toA.face;
            const int nextB = object->faces[b].edgeLink[(eb + 4 - step) % 4].face;
            // Ends at a border, or at a face already paired, which is how a closed loop stops.
            if (nextA < 0 || nextB < 0 || info[nextA].partner >= 0 || info[nextB].partner >= 0)
                break;
            const MFace& fa = object->faces[nextA];
            const int n = fa.numVertex;
            // The loop goes on only through a vertex where the next two faces are quads that share
            // an edge, so that four faces meet there.
            if (n != object->faces[nextB].numVertex || fa.edgeLink[(toA.edge + step) % n].face != nextB || n != 4)
                break;
            const int pairA = (toA.edge + step) % 4;
            const int pairB = fa.edgeLink[pairA].edge;
            info[nextA] = BeltJoinInfo{nextB, pairA};
            info[nextB] = BeltJoinInfo{nextA, pairB};
            a = nextA;
            ea = pairA;
            b = nextB;
            eb = pairB;
        }
    }

    document->UpdateCurrentUndo(true);
    const int faceCount = object->faceSlots;
    for (int i = 0; i < faceCount; ++i) {
        const int p = info[i].partner;
        // Skips unpaired faces, as -1 is below any i, and takes each pair once from its lower
        // index: 4 and 9 merge at i = 4.
        if (p < i || object->faces[i].numVertex != 4)
            continue;
        const MFace fi = object->faces[i];
        const MFace fp = object->faces[p];
        const int e = info[i].sharedEdge, q = info[p].sharedEdge;
        // Takes the far edge of each face, in its own direction, so the merged quad keeps the
        // winding and drops both ends of the shared edge.
        const CutPiece merged{4,
                              {OldCorner(fi, (e + 2) % 4), OldCorner(fi, (e + 3) % 4), OldCorner(fp, (q + 2) % 4),
                               OldCorner(fp, (q + 3) % 4)}};
        if (!AddCutPieces(object, fi, &merged, 1)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
        object->DeleteFace(i, true);
        object->DeleteFace(p, true);
    }
    object->SetModified();
    result.updateUndo = true;
    document->deleteTempByType(1);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
