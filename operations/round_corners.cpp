/*
 * Cuts selected corners in two stages, so the dialog can change the length without rebuilding the
 * mesh again. Prepare clones each affected object, then has MRoundBuilder rebuild the original:
 * Split adds the new vertices, Rebuild makes faces, bridges and caps on them, and the old faces go
 * last because the steps before still read them. The builder leaves a list of points in the
 * engine, and ApplyLength places those from their stored corner and direction as often as asked.
 * After a successful Prepare, Commit drops the clones or Restore hands them to the document.
 */
#include "operations/round_corners.h"

#include <new>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

namespace {

// From (0,0,0) to (3,0,0) this gives (1,0,0). Coincident points give the zero vector instead of a
// division by zero, so that edge adds nothing to a corner's direction.
MPoint UnitTowards(const MPoint& from, const MPoint& to)
{
    const MPoint d = to - from;
    const float length = d.Length();
    return length > 0.0f ? d * (1.0f / length) : MPoint{0.0f, 0.0f, 0.0f};
}

// A corner of a rebuilt face, bridge or cap: the vertex after the split
// and the face corner its UV and colour come from.
struct MCornerSource {
    int vertex;
    int face;
    int corner;
};

// The rebuilding of one object, on the work arrays of the split.
class MRoundBuilder {
public:
    // All three arguments are kept by reference and must outlive the builder; Split and Cap append
    // to points.
    MRoundBuilder(MObject& object, const std::vector<unsigned char>& selected,
                  std::vector<MRoundEngine::MRoundPoint>& points)
        : object(object), selected(selected), points(points)
    {
    }

    bool Run()
    {
        // Taken before anything is added, so the loops below visit the original faces and not the
        // ones Rebuild appends.
        const int count = object.faceSlots;
        try {
            split.assign(size_t(count) * 4, -1);
            capped.assign(size_t(count) * 4, 0);
            touched.assign(size_t(count), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The relation is brought up to date before Rebuild follows edgeLink and Ring reads
        // faceLists.
        if (!Split(count) || !object.UpdateRelation(true))
            return false;
        for (int t = 0; t < count; ++t)
            if (touched[size_t(t)] && !Rebuild(t))
                return false;
        // Deleted in a pass of its own: a later face's Rebuild still reads the links, indices, UVs
        // and colours of earlier ones.
        for (int t = 0; t < count; ++t)
            if (touched[size_t(t)])
                object.DeleteFace(t, true);
        return true;
    }

private:
    bool IsSelected(int v) const { return selected[size_t(v)] != 0; }
    int SplitVertex(int f, int c) const { return split[size_t(f) * 4 + size_t(c)]; }

    bool Split(int count)
    {
        for (int t = 0; t < count; ++t) {
            const MFace& face = object.faces[t];
            const int n = face.numVertex;
            for (int j = 0; j < n; ++j) {
                const int v = face.index[j];
                // An unselected corner keeps its own vertex, so SplitVertex is valid for every
                // corner in use.
                split[size_t(t) * 4 + size_t(j)] = v;
                if (!IsSelected(v))
                    continue;
                const MPoint p = object.vertices[v].pos;
                // The sum of two unit vectors is not normalised: a right angle between the x and y
                // axes gives (1,1,0), so length 10 moves the vertex 10 along each edge direction.
                // A corner on a straight edge gives zero and stays in place.
                const MPoint d = UnitTowards(p, object.vertices[face.index[(j + n - 1) % n]].pos) +
                                 UnitTowards(p, object.vertices[face.index[(j + 1) % n]].pos);
                // Placed as for length 1. Cap relies on this when it takes directions from the
                // positions.
                const int added = object.AddVertex(p + d);
                if (added < 0)
                    return false;
                split[size_t(t) * 4 + size_t(j)] = added;
                touched[size_t(t)] = 1;
                points.push_back({added, p, d});
            }
        }
        return true;
    }

    // A face on the given corners with t's material, each corner taking the
    // UV and colour of the corner it comes from.
    bool AddFace(int t, const MCornerSource* corners, int n)
    {
        int index[4] = {};
        for (int i = 0; i < n; ++i)
            index[i] = corners[i].vertex;
        const int added = object.AddFace(n, index);
        if (added < 0)
            return false;
        // Looked up by index after the add, as a reference taken earlier might not survive the
        // array growing.
        MFace& face = object.faces[added];
        face.material = object.faces[t].material;
        for (int i = 0; i < n; ++i) {
            const MFace& from = object.faces[corners[i].face];
            face.uv[i] = from.uv[corners[i].corner];
            face.color[i] = from.color[corners[i].corner];
        }
        return true;
    }

    bool Rebuild(int t)
    {
        // A copy, because the AddFace calls below add to the array this face lies in.
        const MFace face = object.faces[t];
        const int n = face.numVertex;
        MCornerSource corners[4];
        for (int j = 0; j < n; ++j)
            corners[j] = {SplitVertex(t, j), t, j};
        if (!AddFace(t, corners, n))
            return false;
        // Relies on AddFace having put the new face in the last slot. Hidden and fixed go to the
        // rebuilt face alone; bridges and caps do not take them over.
        const int rebuilt = object.faceSlots - 1;
        object.faces[rebuilt].hidden = face.hidden;
        object.faces[rebuilt].fixed = face.fixed;

        for (int k = 0; k < n; ++k) {
            const MEdgeLink link = face.edgeLink[k];
            // Of two linked faces the lower-numbered one builds the bridge, so a shared edge gets
            // one and not two. Border links are negative and drop out by the same test, and lines
            // have no bridges.
            if (n < 3 || link.face <= t)
                continue;
            const MFace& other = object.faces[link.face];
            const int e = link.edge;
            const int next = (k + 1) % n;
            MCornerSource bridge[4];
            int m = 0;
            // The neighbour runs along the edge the other way: its corner e is this face's next,
            // and the corner after e is this face's k. Both ends selected give a quad, one end a
            // triangle, and none leaves m at 2, where the edge is still shared and needs no
            // bridge.
            if (IsSelected(face.index[next]))
                bridge[m++] = {SplitVertex(link.face, e), link.face, e};
            bridge[m++] = corners[next];
            bridge[m++] = corners[k];
            if (IsSelected(face.index[k])) {
                const int after = (e + 1) % other.numVertex;
                bridge[m++] = {SplitVertex(link.face, after), link.face, after};
            }
            if (m > 2 && !AddFace(t, bridge, m))
                return false;
        }
        // Skips corners whose ring was already capped from another face.
        for (int k = 0; k < n; ++k)
            if (IsSelected(face.index[k]) && !capped[size_t(t) * 4 + size_t(k)] && !Cap(t, k))
                return false;
        return true;
    }

    // The ring of corners round the vertex at corner k of t, walked across
    // the edge that leaves the vertex in each face; empty when it meets a
    // border or the relation does not agree.
    std::vector<MCornerSource> Ring(int t, int k) const
    {
        const int v = object.faces[t].index[k];
        std::vector<MCornerSource> ring{{SplitVertex(t, k), t, k}};
        // A ring has at most one entry per use of the vertex.
        const int limit = object.faceLists[v].count + 1;
        int f = t, c = k;
        // The bound ends a walk that never comes back to t. With four faces round the vertex the
        // limit is 5, while a proper ring closes at 4 entries.
        while (int(ring.size()) <= limit) {
            const MEdgeLink link = object.faces[f].edgeLink[c];
            if (link.face < 0)
                return {};
            if (link.face == t)
                return ring;
            const MFace& next = object.faces[link.face];
            // Edge c leaves v here and arrives at v in the neighbour, so v is expected at the end
            // of the linked edge.
            const int corner = (link.edge + 1) % next.numVertex;
            if (next.index[corner] != v) {
                DebugPrint(L"ProcessRound::Execute() : ???\r\n", 1);
                return {};
            }
            ring.push_back({SplitVertex(link.face, corner), link.face, corner});
            f = link.face;
            c = corner;
        }
        return {};
    }

    // Fills the hole by ring size: five or more corners make a fan, three or four a single face,
    // and two leave no hole. An empty ring adds nothing either, so the mesh stays open at a
    // border.
    bool Cap(int t, int k)
    {
        const std::vector<MCornerSource> ring = Ring(t, k);
        const int m = int(ring.size());
        if (m > 4) {
            // The old vertex stays as the fan's centre, with a point of its
            // own in the mean direction of its ring so it follows the length.
            const int v = object.faces[t].index[k];
            const MPoint p = object.vertices[v].pos;
            MPoint direction{0.0f, 0.0f, 0.0f};
            // The ring's vertices still stand at length 1, so position minus p is each one's
            // direction. This must therefore run before ApplyLength moves them.
            for (const MCornerSource& entry : ring)
                direction = direction + (object.vertices[entry.vertex].pos - p);
            direction = direction * (1.0f / float(m));
            for (int i = 0; i < m; ++i) {
                // Ring entries are taken in reverse, next before current, to give the triangles
                // the same winding as the single cap below.
                const MCornerSource fan[3] = {{v, ring[i].face, ring[i].corner}, ring[(i + 1) % m], ring[i]};
                if (!AddFace(t, fan, 3))
                    return false;
            }
            points.push_back({v, p, direction});
        } else if (m >= 3) {
            MCornerSource cap[4];
            for (int i = 0; i < m; ++i)
                cap[i] = ring[m - 1 - i];
            if (!AddFace(t, cap, m))
                return false;
        }
        // Marks the corner in every face of the ring, so that the hole is filled once.
        for (const MCornerSource& entry : ring)
            capped[size_t(entry.face) * 4 + size_t(entry.corner)] = 1;
        return true;
    }

    MObject& object;
    const std::vector<unsigned char>& selected;
    std::vector<MRoundEngine::MRoundPoint>& points;
    // The three work arrays are indexed by original face; split and capped hold four entries per
    // face, so corner 2 of face 3 is entry 14.
    std::vector<int> split;
    std::vector<unsigned char> capped;
    std::vector<unsigned char> touched;
};

} // namespace

MRoundEngine::~MRoundEngine()
{
    ClearObjects();
}

void MRoundEngine::ClearObjects()
{
    for (MRoundObject& entry : objects)
        delete entry.backup;
    objects.clear();
}

bool MRoundEngine::Prepare(MDocument* doc, bool currentOnly, float length)
{
    ClearObjects();
    document = doc;
    const int filter = kIterateVisible | kIterateUnlocked | (currentOnly ? kIterateCurrent : 0);
    std::vector<std::vector<unsigned char>> selections;
    // Every backup first, so that a shortage leaves the document untouched.
    bool complete = true;
    for (MObjectIterator it(doc, filter); !it.IsEnd() && complete; it.Advance()) {
        MObject* object = it.GetObject();
        std::vector<unsigned char> marks;
        if (object->vertexSlots == 0)
            continue;
        if (!SelectedVertexMarks(doc, it.index, 7, marks)) {
            complete = false;
            break;
        }
        bool any = false;
        // A marked slot counts only if the vertex is in use; otherwise the object is neither
        // cloned nor rebuilt.
        for (int v = 0; v < object->vertexSlots && !any; ++v)
            any = marks[size_t(v)] && object->vertices[v].refCount != 0;
        if (!any)
            continue;
        MObject* backup = object->Clone();
        if (!backup || !backup->RebuildFaceLists()) {
            delete backup;
            complete = false;
            break;
        }
        // The clone takes the original's uid, so the slot holds the same uid after Restore.
        backup->uid = object->uid;
        objects.push_back({it.index, object, backup, {}});
        selections.push_back(std::move(marks));
    }
    if (!complete) {
        ClearObjects();
        return false;
    }
    // objects must not grow from here on, as each builder refers to the points inside its entry.
    for (size_t i = 0; i < objects.size(); ++i) {
        MRoundBuilder builder(*objects[i].object, selections[i], objects[i].points);
        if (!builder.Run()) {
            // A half-rebuilt mesh is never shown: the backups go back.
            DebugPrint(L"Not enough memory in ProcessRound.", 1);
            Restore();
            return false;
        }
    }
    ApplyLength(length);
    return true;
}

// Works from the stored corner and not the current position, so calls do not add up: corner
// (0,0,0) with direction (1,1,0) goes to (10,10,0) at length 10 and then to (5,5,0) at 5.
bool MRoundEngine::ApplyLength(float length)
{
    bool placed = false;
    for (MRoundObject& entry : objects) {
        for (const MRoundPoint& p : entry.points)
            entry.object->SetVertexPos(p.index, p.corner + p.direction * length);
        if (!entry.points.empty()) {
            entry.object->SetModified();
            placed = true;
        }
    }
    return placed;
}

void MRoundEngine::Commit()
{
    ClearObjects();
}

void MRoundEngine::Restore()
{
    for (MRoundObject& entry : objects) {
        document->replaceObject(entry.slot, entry.backup);
        // The backup is now the document's object and must not be deleted by the engine.
        entry.backup = nullptr;
    }
    objects.clear();
}

bool ProcessRound::IsEnabled(MDocument*, int selectedVertices, int selectedEdges, int selectedFaces)
{
    return selectedVertices != 0 || selectedEdges != 0 || selectedFaces != 0;
}

void ProcessRound::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, doc->countSelectVertex(), doc->countSelectLine(), doc->countSelectFace()))
        return;
    // The length is not remembered: every run starts from the same cut.
    constexpr float kStartLength = 10.0f;
    MRoundEngine engine;
    if (!engine.Prepare(doc, option && option->currentObjectOnly, kStartLength)) {
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    const auto answer = RoundDialog().Run({kStartLength, &engine});
    if (answer) {
        // Applied once more, so the mesh has the confirmed length whatever the dialog placed last.
        engine.ApplyLength(answer->length);
        engine.Commit();
        info->updateUndo = true;
    } else {
        engine.Restore();
    }
    // Needed after Cancel too, since the objects in the slots were exchanged.
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessRound)
