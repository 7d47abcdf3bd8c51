// The bevel tool.
#include "tools/modelling/command_bevel_process.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry_queries.h"
#include "foundation/poly_face.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/modelling/hover_highlight.h"
#include "tools/option_panel.h"
#include "tools/symmetry.h"

namespace {

// OnDragBegin makes the preview under this name and OnDrag looks it up again, so no pointer is
// kept between the two.
const char* const kPreviewName = "TempBevel";

// The cut vertices around each vertex: one head per vertex, then spare
// entries taken in order, all reserved before any vertex is made.
class BevelChains {
public:
    explicit BevelChains(MDocument* document) : entries(document) {}

    // BevelObject adds at most one entry per face corner, so four spare entries a face cannot run
    // out and Add needs no check. With 8 vertices and 6 quads there are 32 entries, the spare ones
    // from 8 on.
    bool Init(int vertexCount, int faceCount)
    {
        heads = vertexCount;
        spare = vertexCount;
        if (!entries.SetCount(vertexCount + 4 * faceCount))
            return false;
        for (BevelHashData& e : entries)
            e = BevelHashData{-1, -1, -1};
        return true;
    }
    // The key is the vertex at the far end of the edge that the cut vertex lies on, so vertex and
    // key together name one end of one edge. Gives -1 when that end has no cut.
    int Find(int vertex, int key) const
    {
        for (int i = vertex; i >= 0; i = entries[i].next)
            if (entries[i].key == key)
                return entries[i].vertex;
        return -1;
    }
    // Fills the vertex's own head first, then links spare entries to the end of its chain. The key
    // must not be -1, which marks an empty head.
    void Add(int vertex, int key, int made)
    {
        int i = vertex;
        if (entries[i].key != -1) {
            while (entries[i].next >= 0)
                i = entries[i].next;
            entries[i].next = spare;
            i = spare++;
        }
        entries[i] = BevelHashData{key, made, -1};
    }

private:
    MVector<BevelHashData> entries;
    int heads = 0;
    int spare = 0;
};

// Blends each of the four bytes by itself; t must lie in 0 to 1 so that no result spills into the
// next byte. Bytes 100 and 200 at t = 0.25 give 125.
uint32_t LerpColor(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = float((a >> shift) & 0xff), y = float((b >> shift) & 0xff);
        out |= uint32_t(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// A corner of a rebuilt face with the UV and colour it takes.
struct CutCorner {
    int vertex;
    MCoordinate uv;
    uint32_t color;
};

// The cut vertex made on the edge from corner to towards corner of face:
// the place along the edge gives its UV and colour.
CutCorner CutOnEdge(const MObject* object, const MFace& face, int corner, int towards, int cut)
{
    const MPoint p = object->vertices[face.index[corner]].pos;
    const float length = (object->vertices[face.index[towards]].pos - p).Length();
    // A cut 1 away on an edge of length 4 gives 0.25. An edge without length takes the values of
    // corner, and a cut slid past the far end takes those of towards.
    const float t = length > 0.0f ? std::min(1.0f, (object->vertices[cut].pos - p).Length() / length) : 0.0f;
    const MCoordinate a = face.uv[corner], b = face.uv[towards];
    return CutCorner{cut, MCoordinate{a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t},
                     LerpColor(face.color[corner], face.color[towards], t)};
}

// A face through corners with material; -1 when it could not be added.
int AddCornerFace(MObject* object, const CutCorner* corners, int n, int material)
{
    // Room for four corners, so n must not be larger; AddPolygon splits longer polygons first.
    int index[4];
    for (int i = 0; i < n; ++i)
        index[i] = corners[i].vertex;
    const int f = object->AddFace(n, index);
    if (f < 0)
        return -1;
    // Fetched only after the addition, which may move the face array.
    MFace& face = object->faces[f];
    face.material = material;
    for (int i = 0; i < n; ++i) {
        face.uv[i] = corners[i].uv;
        face.color[i] = corners[i].color;
    }
    return f;
}

// The polygon as one face, or cut into triangles past four corners, each
// triangle (x, y, z) given by order as written; false when a face failed.
bool AddPolygon(MDocument* document, MObject* object, const std::vector<CutCorner>& corners, int material,
                bool reverseTriangles)
{
    const int r = int(corners.size());
    // Too few corners for a face is not a failure: many vertices need no patch, and their rings
    // end up here.
    if (r < 3)
        return true;
    if (r <= 4)
        return AddCornerFace(object, corners.data(), r, material) >= 0;
    MPolyFace poly(document);
    for (const CutCorner& c : corners)
        poly.AddPoint(object->vertices[c.vertex].pos);
    MVector<MTriIndex> triangles(document);
    poly.Triangulate(&triangles);
    // No triangles at all counts as failure, so that a caller about to delete the old face keeps
    // it.
    bool ok = triangles.GetCount() > 0;
    for (const MTriIndex& t : triangles) {
        CutCorner tri[3] = {corners[size_t(t.index[0])], corners[size_t(t.index[1])], corners[size_t(t.index[2])]};
        if (reverseTriangles)
            std::swap(tri[0], tri[2]);
        // The call stands before ok, so the remaining triangles are still added after one has
        // failed.
        ok = AddCornerFace(object, tri, 3, material) >= 0 && ok;
    }
    return ok;
}

// Bit k of a face's byte stands for the edge from corner k to the next one.
bool HasBit(const unsigned char* bits, int face, int edge) { return (bits[face] >> edge) & 1; }

} // namespace

// The slide along p to q that moves a point away from the edge by a width of 1. Dividing by the
// sine makes up for a slanting side: at 30 degrees the result is 2 long, so a width of 3 slides 6.
// The direction of edge does not matter, as an angle and its supplement have the same sine. A side
// without length or at angle 0 gives no slide.
MPoint BevelSlide(const MPoint& p, const MPoint& q, const MPoint& edge)
{
    const MPoint d = q - p;
    const float length = d.Length();
    const float theta = GetVectorAngle(d, edge);
    if (length == 0.0f || theta == 0.0f)
        return MPoint{};
    return d / length / std::sin(theta);
}

CommandBevelProcess* GetCommandBevelProcess()
{
    static CommandBevelProcess instance;
    return &instance;
}

void CommandBevelProcess::RestrictToEdges() { RestrictToKinds(option, false, true, false); }

// Bevels by the typed width, without a drag.
void CommandBevelProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (optionPanel && control && control == optionPanel->GetButton(0))
        Bevel(float(optionPanel->GetNumberEdit(0)->GetPosition()));
}

void CommandBevelProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("BevelTitle", L"ベベル"), nullptr);
        // OnOptionPanelEvent and OnDrag fetch this field as number edit 0 and the OK button as
        // button 0, so anything added ahead of them shifts those indices.
        MOptionNumberEdit* edit = panel.AddNumberEdit(nullptr);
        edit->SetMin(0);
        edit->SetMax(10000);
        edit->SetIncrement(1);
        edit->SetPosition(0);
        panel.AddOKButton();
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.cursor = -1;
    result.editPanel = true;
    result.SetMessage(GetLangText("BevelMes", L"Ｌ：辺の選択"));
}

void CommandBevelProcess::Deactivate()
{
    bevelInfos = MVector<BevelInfo>();
    CommandProcess::Deactivate();
}

void CommandBevelProcess::OnUndoRedo()
{
    // An undo or redo may have changed the mesh, so the remembered face and edge indices may no
    // longer fit it.
    if (hoverEdge.face >= 0) {
        hoverEdge = MSelectLine{-1, -1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandBevelProcess::OnLeftButtonDown()
{
    RestrictToEdges();
    CommandEditProcess::OnLeftButtonDown();
}

void CommandBevelProcess::OnLeftButtonMove()
{
    RestrictToEdges();
    CommandEditProcess::OnLeftButtonMove();
}

void CommandBevelProcess::OnLeftButtonUp()
{
    RestrictToEdges();
    // Without a pending drag the release goes to the base class; otherwise it carries out the
    // bevel that the preview showed.
    if (!result.editPending) {
        CommandEditProcess::OnLeftButtonUp();
        return;
    }
    editState = kStateIdle;
    Bevel(DragLength());
}

void CommandBevelProcess::OnMouseMove() { UpdateHoverHighlight(*this, nullptr, &hoverEdge, nullptr); }

// How far the cursor is from the start of the drag, in world units at the drag's depth. It is a
// length, so dragging either way widens the bevel.
float CommandBevelProcess::DragLength() const
{
    const MPoint p = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    return (p - drag.start).Length();
}

// Records for each selected edge its ends and four slide directions for a width of 1, so that
// OnDrag only has to scale them. Record i owns preview vertices 4i to 4i + 3; both lists must grow
// together.
void CommandBevelProcess::OnDragBegin()
{
    bevelInfos.SetCount(0);
    document->deleteTempByType(1);
    MObject* preview = document->createTemp(kPreviewName, 1);
    if (!preview)
        return;
    preview->visible = 2;
    const int selected = document->countSelectLine();
    if (selected == 0)
        return;
    preview->ResizeVertexBuffer(selected * 4, false);
    preview->ResizeFaceBuffer(selected * 3, false);
    bevelInfos.Reserve(selected);
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        object->UpdateRelation(false);
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            const int n = face.numVertex;
            for (int k = 0; k < n && n > 2; ++k) {
                const MEdgeLink link = face.edgeLink[k];
                // A border edge has no second face to slide on, so it is left out here as in
                // BevelObject.
                if (link.face < 0 || !document->isSelectLine(MSelectLine{it.index, f, k}))
                    continue;
                const MFace& other = object->faces[link.face];
                const int m = other.numVertex, c = link.edge;
                const auto at = [&](const MFace& g, int corner) { return object->vertices[g.index[corner]].pos; };
                const MPoint s = at(face, k), e = at(face, (k + 1) % n), edge = e - s;
                // The face across runs along the edge the other way: its corner c is the end and c
                // + 1 the start. So the side leaving the end leads to corner c - 1 and the one
                // leaving the start to c + 2.
                const BevelInfo info{s,
                                     e,
                                     BevelSlide(s, at(face, (k + n - 1) % n), edge),
                                     BevelSlide(e, at(face, (k + 2) % n), edge),
                                     BevelSlide(e, at(other, (c + m - 1) % m), edge),
                                     BevelSlide(s, at(other, (c + 2) % m), edge)};
                if (!bevelInfos.Add(info))
                    break;
                // All four start on the edge itself, a strip of no width. It gets a face in each
                // winding so that it has a front from both sides.
                const int v0 = preview->AddVertex(s), v1 = preview->AddVertex(e);
                const int v2 = preview->AddVertex(e), v3 = preview->AddVertex(s);
                preview->AddFace4(4, v0, v1, v2, v3);
                preview->AddFace4(4, v3, v2, v1, v0);
            }
        }
    }
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBevelProcess::OnDrag()
{
    MObject* preview = document->findTemp(kPreviewName);
    if (!preview || preview->vertexSlots == 0)
        return;
    const float w = DragLength();
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0))
            edit->SetPosition(w);
    // Each edge slides by itself here, while BevelObject adds up the slides of a corner between
    // two bevelled edges, so the preview differs from the result there.
    for (int i = 0; i < bevelInfos.GetCount() && 4 * i + 3 < preview->vertexSlots; ++i) {
        const BevelInfo& b = bevelInfos[i];
        preview->SetVertexPos(4 * i, b.start + b.startDirThis * w);
        preview->SetVertexPos(4 * i + 1, b.end + b.endDirThis * w);
        preview->SetVertexPos(4 * i + 2, b.end + b.endDirOther * w);
        preview->SetVertexPos(4 * i + 3, b.start + b.startDirOther * w);
    }
    preview->SetModified();
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Takes the objects one by one. A failure ends the loop but not the undo update, since objects
// before it may have been bevelled already.
void CommandBevelProcess::Bevel(float width)
{
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance())
        if (!BevelObject(it.index, it.GetObject(), width)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
    document->deleteTempByType(1);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Works in stages that build on each other: mirror the selection, add up the slides per corner,
// make the cut vertices, add strips and patches, shrink the bevelled faces, and cut the faces at
// the edge ends. False means memory ran out before any face was changed; later shortages are
// reported through errorFlags.
bool CommandBevelProcess::BevelObject(int index, MObject* object, float w)
{
    // The counts before anything is added. The tables cover just these slots, so the loops must
    // not run on into new faces.
    const int V = object->vertexSlots, F = object->faceSlots;
    MVector<BevelResult> results(document);
    BevelChains chains(document);
    MVector<unsigned char> touched(document), bits(document);
    if (!results.SetCount(F) || !chains.Init(V, F) || !touched.SetCount(V) || !bits.SetCount(F))
        return false;
    std::fill(touched.begin(), touched.end(), 0);
    if (!document->getSelectLineArray(index, bits.GetItems(), F, 18))
        return true;
    // Holds only while no face is added; from the strips on, the records are read through object
    // again.
    MFace* faces = object->faces.GetItems();

    if (option.symmetry) {
        MVector<SymmetryTable> vertexTable(document);
        MVector<SymmetryFaceTable> faceTable(document);
        MVector<unsigned char> withBits(document);
        if (!vertexTable.SetCount(V) || !faceTable.SetCount(F) || !withBits.SetCount(F))
            return false;
        for (int f = 0; f < F; ++f)
            withBits[f] = bits[f] != 0;
        FindSymmetryVertices(object, vertexTable.GetItems(), nullptr, gIniInfo.SymmetryDistance);
        FindSymmetryFaces(object, faceTable.GetItems(), withBits.GetItems(), vertexTable.GetItems(),
                          gIniInfo.SymmetryDistance);
        // Carries the selected edges over to the mirror faces, so that both halves are bevelled
        // alike.
        for (int f = 0; f < F; ++f) {
            const int n = faces[f].numVertex, g = faceTable[f].partner;
            if (n <= 2 || faceTable[f].kind == 0 || g < 0 || g >= F || faces[g].numVertex != n)
                continue;
            for (int j = 0; j < n; ++j) {
                if (!HasBit(bits.GetItems(), f, j))
                    continue;
                // Mirroring reverses the winding: corner j maps to offset - j, so the edge from j
                // to j + 1 starts at offset - j - 1 in the partner. With n = 4, offset 1 and j = 2
                // that is edge 2.
                const int mirrored = (faceTable[f].offset + n - j - 1) % n;
                bits[g] |= uint8_t(1 << mirrored);
                const MEdgeLink link = faces[g].edgeLink[mirrored];
                // The face across needs the bit as well, since each side slides by its own bits.
                if (link.face >= 0 && link.face < F)
                    bits[link.face] |= uint8_t(1 << link.edge);
            }
        }
    }

    // Slides.
    int edges = 0;
    for (int f = 0; f < F; ++f) {
        BevelResult& r = results[f];
        std::fill(std::begin(r.cornerEdges), std::end(r.cornerEdges), uint8_t(0));
        const int n = faces[f].numVertex;
        if (n <= 2 || bits[f] == 0)
            continue;
        for (int j = 0; j < n; ++j) {
            if (!HasBit(bits.GetItems(), f, j) || faces[f].edgeLink[j].face < 0)
                continue;
            const int j1 = (j + 1) % n;
            // The offset is set to zero when the first bevelled edge reaches the corner, so it
            // holds nothing useful while cornerEdges is 0.
            for (int c : {j, j1})
                if (r.cornerEdges[c]++ == 0)
                    r.cornerOffset[c] = MPoint{};
            touched[faces[f].index[j]] = touched[faces[f].index[j1]] = 1;
            const auto at = [&](int corner) { return object->vertices[faces[f].index[corner]].pos; };
            const MPoint e = at(j1) - at(j);
            // Each edge moves its ends along the sides next to it, and a corner between two
            // bevelled edges gets the sum. At a right angle with w = 1, (0, 1) and (1, 0) give (1,
            // 1), which is 1 from both edges.
            r.cornerOffset[j] += BevelSlide(at(j), at((j + n - 1) % n), e) * w;
            r.cornerOffset[j1] += BevelSlide(at(j1), at((j + 2) % n), e) * w;
            ++edges;
        }
    }
    if (edges == 0)
        return true;

    // New vertices; a corner sliding along an edge shares the cut vertex
    // the face across that edge made.
    bool ok = true;
    for (int f = 0; f < F && ok; ++f) {
        const int n = faces[f].numVertex;
        BevelResult& r = results[f];
        for (int j = 0; j < n && n > 2; ++j) {
            if (r.cornerEdges[j] == 0)
                continue;
            const int v = faces[f].index[j];
            // A key of -1 means the vertex belongs to this face alone, as it does between two
            // bevelled edges, where the corner moves into the face.
            int key = -1;
            if (r.cornerEdges[j] == 1) {
                // With edge j bevelled the corner slides along the side before it, otherwise along
                // edge j. In a quad with only edge 0 bevelled, corner 0 slides towards corner 3
                // and corner 1 towards corner 2.
                if (HasBit(bits.GetItems(), f, j))
                    key = HasBit(bits.GetItems(), f, (j + n - 1) % n) ? -1 : faces[f].index[(j + n - 1) % n];
                else
                    key = faces[f].index[(j + 1) % n];
            }
            if (key >= 0) {
                // The first face to come sets the place for both; this face's own offset is then
                // not used.
                const int shared = chains.Find(v, key);
                if (shared >= 0) {
                    r.cornerVertex[j] = shared;
                    continue;
                }
            }
            const int made = object->AddVertex(object->vertices[v].pos + r.cornerOffset[j]);
            if (made < 0) {
                ok = false;
                break;
            }
            r.cornerVertex[j] = made;
            if (key >= 0)
                chains.Add(v, key, made);
        }
    }
    if (!ok) {
        // No face has changed yet, but vertices made so far stay in the object.
        object->SetModified();
        return false;
    }

    // Strips and corner patches. New faces go past F; the records below F
    // are read by index since adding may move them.
    for (int f = 0; f < F; ++f) {
        const int n = object->faces[f].numVertex;
        if (n <= 2 || bits[f] == 0)
            continue;
        for (int j = 0; j < n; ++j) {
            const MEdgeLink link = object->faces[f].edgeLink[j];
            if (!HasBit(bits.GetItems(), f, j) || link.face < 0 || link.face >= F)
                continue;
            const int g = link.face, c = link.edge, m = object->faces[g].numVertex;
            const int material = object->faces[f].material;
            // The face with the higher index builds the strip, so an edge between faces 3 and 8
            // gets one, at f = 8, with the material of 8.
            if (g < f) {
                const MFace& a = object->faces[f];
                const MFace& b = object->faces[g];
                const CutCorner strip[4] = {
                    {results[f].cornerVertex[j], a.uv[j], a.color[j]},
                    {results[g].cornerVertex[(c + 1) % m], b.uv[(c + 1) % m], b.color[(c + 1) % m]},
                    {results[g].cornerVertex[c], b.uv[c], b.color[c]},
                    {results[f].cornerVertex[(j + 1) % n], a.uv[(j + 1) % n], a.color[(j + 1) % n]}};
                AddCornerFace(object, strip, 4, material);
            }
            // Only the start of the edge is handled, as its other end is the start seen from the
            // face across. Clearing touched gives each vertex one patch, however many bevelled
            // edges meet there.
            const int v = object->faces[f].index[j];
            if (!touched[v])
                continue;
            touched[v] = 0;
            std::vector<CutCorner> ring{{results[f].cornerVertex[j], object->faces[f].uv[j], object->faces[f].color[j]}};
            int a = g, ac = c;
            // Walks round v from face to face, starting across the bevelled edge, until it is back
            // at f or reaches a border. The guard ends it when the links do not lead back.
            for (int guard = object->faceLists[v].count; a >= 0 && a != f && guard >= 0; --guard) {
                const MFace& face = object->faces[a];
                const int na = face.numVertex;
                if (na < 3 || a >= F)
                    break;
                // The face was entered by an edge that ends at v, so v is its next corner, and the
                // edge starting there leads on: entering a quad by edge 3 puts v at corner 0.
                const int mc = (ac + 1) % na;
                if (face.index[mc] != v)
                    break;
                // A face without a slid corner still adds v if one of its sides there is uncut.
                // With both sides cut it adds nothing, in step with the last stage, which drops v
                // from such a face. One bevelled edge of a cube thus gives a ring of two and no
                // patch.
                int candidate = -1;
                if (results[a].cornerEdges[mc] > 0)
                    candidate = results[a].cornerVertex[mc];
                else if (chains.Find(v, face.index[ac]) < 0 || chains.Find(v, face.index[(ac + 2) % na]) < 0)
                    candidate = v;
                // Neighbouring faces share the cut vertex on their common edge, so it turns up
                // twice in a row, or at the last step equals the first.
                if (candidate >= 0 && candidate != ring.front().vertex && candidate != ring.back().vertex)
                    ring.push_back(CutCorner{candidate, face.uv[mc], face.color[mc]});
                const MEdgeLink next = face.edgeLink[mc];
                a = next.face;
                ac = next.edge;
            }
            // The walk order is turned round for the patch: a ring that fits one face is reversed
            // here, a longer one triangle by triangle in AddPolygon.
            if (ring.size() <= 4)
                std::reverse(ring.begin(), ring.end());
            AddPolygon(document, object, ring, material, true);
        }
    }

    // Shrink the bevelled faces.
    for (int f = 0; f < F; ++f) {
        // Has to follow the strips, whose walk round a vertex looks for the old corners in these
        // faces.
        const int n = object->faces[f].numVertex;
        for (int j = 0; j < n && n > 2; ++j)
            if (results[f].cornerEdges[j] > 0 && !object->ReplaceFaceVertex(f, j, results[f].cornerVertex[j], true))
                result.errorFlags |= EditCallbackInfo::kErrorMemory;
    }

    // Cut the faces at the ends of the bevelled edges. Old corners keep
    // their UV and colour; a cut vertex takes them from along its edge.
    for (int f = 0; f < F; ++f) {
        const MFace face = object->faces[f];
        const int n = face.numVertex;
        // Faces with a slid corner are finished; the rest may still have cut vertices on their
        // sides.
        if (n <= 2 || std::any_of(results[f].cornerEdges, results[f].cornerEdges + n, [](uint8_t e) { return e; }))
            continue;
        std::vector<CutCorner> corners;
        bool cut = false;
        for (int j = 0; j < n; ++j) {
            const int v = face.index[j], prev = (j + n - 1) % n, next = (j + 1) % n;
            // The cuts on the sides to the previous and the next corner. Adding them before and
            // after v keeps the winding, and v goes only when both exist: a quad cut so at one
            // corner has five corners and becomes triangles.
            const int ep = chains.Find(v, face.index[prev]), eq = chains.Find(v, face.index[next]);
            if (ep >= 0)
                corners.push_back(CutOnEdge(object, face, j, prev, ep));
            if (ep < 0 || eq < 0)
                corners.push_back(CutCorner{v, face.uv[j], face.color[j]});
            if (eq >= 0)
                corners.push_back(CutOnEdge(object, face, j, next, eq));
            cut = cut || ep >= 0 || eq >= 0;
        }
        if (!cut)
            continue;
        // A face that could not be rebuilt stays as it was.
        if (AddPolygon(document, object, corners, face.material, false))
            object->DeleteFace(f, true);
        else
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
    }
    // Left to the end, since the tables and chains above refer to faces and vertices by slot
    // number.
    object->Compact(false);
    object->SetModified();
    return true;
}
