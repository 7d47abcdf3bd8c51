// The knife's line cut: every face the line crosses in the view is split
// through new vertices on its crossed edges.
#include <algorithm>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/cut_face_builder.h"
#include "tools/symmetry.h"
#include "tools/tool_services.h"

namespace {

// The crossed edges of one object: a chain of records for each lower
// vertex, records handed out as crossings are found. Only crossed edges get
// records, so the table stays as small as the cut.
class KnifeTable {
public:
    explicit KnifeTable(MMemoryAllocator* allocator) : heads(allocator), records(allocator) {}

    bool Init(int vertexCount)
    {
        if (!heads.SetCount(vertexCount) || !records.Reserve(256))
            return false;
        std::fill(heads.begin(), heads.end(), -1);
        return true;
    }
    // The record of edge (lo, hi), lo the lower index; null when none.
    KnifeHash* Find(int lo, int hi)
    {
        if (lo < 0 || lo >= heads.GetCount())
            return nullptr;
        for (int i = heads[lo]; i >= 0; i = records[i].next)
            if (records[i].otherVertex == hi)
                return &records[i];
        return nullptr;
    }
    // A new record at the end of lo's chain; null when the table cannot grow.
    KnifeHash* Add(int lo, int hi)
    {
        const int index = records.GetCount();
        if (!records.Add(KnifeHash{-1, hi, -1, 0.0f, MPoint{}}))
            return nullptr;
        int* link = &heads[lo];
        while (*link >= 0)
            link = &records[*link].next;
        *link = index;
        return &records[index];
    }
    // New vertices in record order: the chains' first records by lower
    // vertex, then the others as they were handed out.
    void MakeVertices(MObject* object)
    {
        for (int lo = 0; lo < heads.GetCount(); ++lo)
            if (heads[lo] >= 0)
                records[heads[lo]].newVertex = object->AddVertex(records[heads[lo]].position);
        for (KnifeHash& r : records)
            if (r.newVertex < 0)
                r.newVertex = object->AddVertex(r.position);
    }
    // The faces holding a recorded edge (with a vertex in use when
    // usedOnly), each once, in index order.
    void FacesAtEdges(MObject* object, bool usedOnly, std::vector<int>& out)
    {
        out.clear();
        for (int lo = 0; lo < heads.GetCount(); ++lo)
            for (int i = heads[lo]; i >= 0; i = records[i].next) {
                const KnifeHash& r = records[i];
                if (usedOnly && (r.newVertex < 0 || object->vertices[r.newVertex].refCount <= 1))
                    continue;
                MRelateFaceForVertex& list = object->faceLists[lo];
                const int32_t* faces = list.faces();
                for (int k = 0; k < list.count; ++k) {
                    const MFace& face = object->faces[faces[k]];
                    for (int c = 0; c < face.numVertex; ++c)
                        if (face.index[c] == r.otherVertex) {
                            out.push_back(faces[k]);
                            break;
                        }
                }
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    MVector<int> heads;
    MVector<KnifeHash> records;
};

int EdgeCount(const MFace& face) { return face.numVertex == 2 ? 1 : face.numVertex; }

// The new vertex on the edge from corner k to corner k + 1 and its place
// from corner k; -1 when the edge was not crossed. Before the vertices are
// made a crossed edge gives the vertex count, a stand-in.
int EdgeVertex(KnifeTable& table, const MObject* object, const MFace& face, int k, float* s)
{
    const int a = face.index[k], b = face.index[(k + 1) % face.numVertex];
    const KnifeHash* r = table.Find(std::min(a, b), std::max(a, b));
    if (!r)
        return -1;
    *s = a < b ? r->fraction : 1.0f - r->fraction;
    return r->newVertex >= 0 ? r->newVertex : object->vertexSlots;
}

// The pieces of a face from the crossed edges' vertices nv (-1 none) and
// their places s; 0 when the face stays whole.
int SplitPieces(const MFace& face, const int nv[4], const float s[4], CutPiece out[3])
{
    const auto old = [&](int k) { return OldCorner(face, k); };
    const auto cut = [&](int k) { return EdgeCorner(face, k, nv[k], s[k]); };
    switch (face.numVertex) {
    case 2:
        if (nv[0] < 0)
            return 0;
        out[0] = CutPiece{2, {old(0), cut(0)}};
        out[1] = CutPiece{2, {old(1), cut(0)}};
        return 2;
    case 3:
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3;
            if (nv[j] < 0 || nv[a] < 0)
                continue;
            out[0] = CutPiece{3, {cut(j), old(a), cut(a)}};
            out[1] = CutPiece{4, {cut(j), cut(a), old(b), old(j)}};
            return 2;
        }
        return 0;
    case 4:
        for (int i = 0; i < 4; ++i) {
            const int i1 = (i + 1) % 4, i2 = (i + 2) % 4, i3 = (i + 3) % 4;
            if (nv[i] < 0)
                continue;
            if (nv[i2] >= 0) {
                out[0] = CutPiece{4, {cut(i), old(i1), old(i2), cut(i2)}};
                out[1] = CutPiece{4, {cut(i), cut(i2), old(i3), old(i)}};
                return 2;
            }
            if (nv[i1] >= 0) {
                out[0] = CutPiece{3, {cut(i), old(i1), cut(i1)}};
                out[1] = CutPiece{4, {cut(i), cut(i1), old(i2), old(i3)}};
                out[2] = CutPiece{3, {cut(i), old(i3), old(i)}};
                return 3;
            }
        }
        return 0;
    default: return 0;
    }
}

} // namespace

bool CommandKnifeProcess::CutObject(MObject* object, const MPoint& s0, const MPoint& s1, int* cuts)
{
    MScene* scene = document->currentScene;
    if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
        return false;
    const MGeometry* geometry = object->GetCurrentGeometry();
    const int vertexCount = object->vertexSlots, faceCount = object->faceSlots;

    MVector<SymmetryFaceTable> mirror(document);
    if (option.symmetry) {
        MVector<SymmetryTable> pairs(document);
        if (!pairs.SetCount(vertexCount) || !mirror.SetCount(faceCount))
            return false;
        FindSymmetryVertices(object, pairs.GetItems(), nullptr, gIniInfo.SymmetryDistance);
        FindSymmetryFaces(object, mirror.GetItems(), nullptr, pairs.GetItems(), gIniInfo.SymmetryDistance);
    }
    MVector<uint8_t> touched(document);
    KnifeTable table(document);
    if (!touched.SetCount(faceCount) || !table.Init(vertexCount))
        return false;
    std::fill(touched.begin(), touched.end(), uint8_t(0));

    const auto place = [&](KnifeHash* r, int lo, int hi, float fraction) {
        const MPoint& a = object->vertices[lo].pos;
        r->fraction = fraction;
        r->position = a * (1.0f - fraction) + object->vertices[hi].pos * fraction;
    };
    const float left = std::min(s0.x, s1.x), right = std::max(s0.x, s1.x);
    const float bottom = std::min(s0.y, s1.y), top = std::max(s0.y, s1.y);
    const MPoint* points = geometry->points.GetItems();

    // Crossings: each crossed edge is entered once, however many faces hold
    // it; a face whose screen box misses the line's is passed over at once.
    for (int f = 0; f < faceCount; ++f) {
        const MFace& face = object->faces[f];
        const int n = face.numVertex;
        if (n < 2)
            continue;
        float x0 = points[face.index[0]].x, x1 = x0, y0 = points[face.index[0]].y, y1 = y0;
        for (int c = 1; c < n; ++c) {
            const MPoint& p = points[face.index[c]];
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        if (x1 < left || x0 > right || y1 < bottom || y0 > top || face.hidden)
            continue;
        if (option.frontOnly && !(geometry->faceFlags[f] & MGEOM_FACE_FRONT))
            continue;
        for (int k = 0; k < EdgeCount(face); ++k) {
            const int a = face.index[k], b = face.index[(k + 1) % n];
            const int lo = std::min(a, b), hi = std::max(a, b);
            if (table.Find(lo, hi))
                continue;
            // A corner behind the eye has no screen point to cross.
            if ((geometry->vertexFlags[lo] | geometry->vertexFlags[hi]) & MGEOM_VERTEX_CLIPPED)
                continue;
            const MPoint& pl = points[lo];
            const MPoint& ph = points[hi];
            float tl = 0.0f, t = 0.0f;
            if (!IntersectSegments2D(s0, s1, pl, ph, &tl, &t))
                continue;
            KnifeHash* r = table.Add(lo, hi);
            if (!r)
                return false;
            const MPoint q = pl * (1.0f - t) + ph * t;
            const MPoint w = scene->ViewToWorld(scene->ScreenToView(q));
            const MPoint& vl = object->vertices[lo].pos;
            const float d2 = (object->vertices[hi].pos - vl).Length();
            place(r, lo, hi, d2 > 0.0001f ? (w - vl).Length() / d2 : t);
            touched[f] = 1;
        }
    }

    // The mirror images of the crossed faces, facing away or not.
    if (option.symmetry) {
        for (int f = 0; f < faceCount; ++f) {
            const MFace& face = object->faces[f];
            const int m = mirror[f].partner;
            if (face.numVertex < 2 || face.hidden || touched[f] || m < 0 || m == f || !touched[m])
                continue;
            const MFace& other = object->faces[m];
            const int n = face.numVertex;
            for (int k = 0; k < EdgeCount(other); ++k) {
                const int mk = other.index[k], mk1 = other.index[(k + 1) % n];
                const KnifeHash* source = table.Find(std::min(mk, mk1), std::max(mk, mk1));
                if (!source)
                    continue;
                const float sourceFraction = source->fraction;
                const int a = ((mirror[f].offset - k) % n + n) % n;
                const int b = ((mirror[f].offset - k - 1) % n + n) % n;
                const int lo = std::min(face.index[a], face.index[b]), hi = std::max(face.index[a], face.index[b]);
                if (table.Find(lo, hi))
                    continue;
                float fraction = sourceFraction;
                if (mk1 < mk)
                    fraction = 1.0f - fraction;
                if (face.index[b] < face.index[a])
                    fraction = 1.0f - fraction;
                KnifeHash* r = table.Add(lo, hi);
                if (!r)
                    return false;
                place(r, lo, hi, fraction);
            }
            touched[f] = 1;
        }
    }

    // The faces at crossed edges, the only ones that can split or take a new
    // corner, found through the vertices' face lists.
    std::vector<int> candidates;
    table.FacesAtEdges(object, false, candidates);
    const auto splitOf = [&](const MFace& face, CutPiece pieces[3]) {
        int nv[4] = {-1, -1, -1, -1};
        float s[4] = {0, 0, 0, 0};
        for (int k = 0; k < EdgeCount(face); ++k)
            nv[k] = EdgeVertex(table, object, face, k, &s[k]);
        return SplitPieces(face, nv, s, pieces);
    };
    // Only an object with a face to split gets vertices, so a line that
    // splits nothing leaves it exactly as it was.
    bool splits = false;
    for (int f : candidates) {
        CutPiece pieces[3];
        if (object->faces[f].numVertex >= 2 && splitOf(object->faces[f], pieces) > 0) {
            splits = true;
            break;
        }
    }
    if (!splits)
        return true;

    document->UpdateCurrentUndo(true);
    table.MakeVertices(object);
    for (int f : candidates) {
        const MFace face = object->faces[f];
        if (face.numVertex < 2)
            continue;
        CutPiece pieces[3];
        const int count = splitOf(face, pieces);
        if (count == 0)
            continue;
        if (!AddCutPieces(object, face, pieces, count)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
        object->DeleteFace(f, false);
        ++*cuts;
    }

    // A face beside a split one takes the vertices its neighbour put on their
    // shared edges as corners of its own, so the surface keeps no crack.
    table.FacesAtEdges(object, true, candidates);
    std::vector<CutCorner> polygon;
    for (int f : candidates) {
        const MFace face = object->faces[f];
        if (face.numVertex < 3)
            continue;
        polygon.clear();
        for (int k = 0; k < face.numVertex; ++k) {
            polygon.push_back(OldCorner(face, k));
            float s = 0.0f;
            const int v = EdgeVertex(table, object, face, k, &s);
            if (v >= 0 && object->vertices[v].refCount > 1)
                polygon.push_back(EdgeCorner(face, k, v, s));
        }
        if (int(polygon.size()) == face.numVertex)
            continue;
        if (!AddCutPolygon(object, face, polygon.data(), int(polygon.size()))) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
        object->DeleteFace(f, false);
    }

    for (const KnifeHash& r : table.records)
        if (r.newVertex >= 0 && object->vertices[r.newVertex].refCount == 1)
            object->DeleteVertexImmediate(r.newVertex);
    object->SetModified();
    return true;
}

void CommandKnifeProcess::CutAlongLine()
{
    const MObject* line = document->findTemp("TempKnife");
    if (!line || line->vertexSlots < 2)
        return;
    MScene* scene = document->currentScene;
    MPoint s0, s1;
    scene->WorldToScreen(line->vertices[0].pos, nullptr, &s0);
    scene->WorldToScreen(line->vertices[1].pos, nullptr, &s1);
    int cuts = 0;
    const int filter = kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance())
        if (!CutObject(it.GetObject(), s0, s1, &cuts)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
    if (cuts == 0) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        result.SetMessage(GetLangText("KnifeFail", L"切断できる面はありませんでした"));
        ToolBeep();
    } else {
        result.updateUndo = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        result.SetMessage(GetLangText("KnifeKnifeMes", L"Ｌ：ワイヤーの始点を決定"));
    }
    document->deleteTempByType(1);
}
