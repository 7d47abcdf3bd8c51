// The wire tool's face edits: dividing a quad along a diagonal (mode 1),
// inserting a vertex into an edge (mode 2), swapping the shared edge of two
// triangles (mode 3) and merging them into a quad (mode 4), each mirrored
// across x = 0 with symmetry on. Every edit adds its faces before it
// deletes the ones they replace, so a shortage leaves the mesh as it was.
#include <cmath>
#include <initializer_list>

#include "foundation/geometry_queries.h"

#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/command_wire_process.h"
#include "tools/face_edit_batch.h"
#include "tools/pane_overlay.h"
#include "tools/symmetry.h"
#include "tools/tool_services.h"
#include "tools/wire_edit_support.h"

namespace {

float Tolerance() { return gIniInfo.SymmetryDistance; }

// The positions alone decide, within the symmetry distance; a and b need not belong to one face.
bool Partners(const MObject* object, int a, int b)
{
    return IsMirrorPoint(object->vertices[a].pos, object->vertices[b].pos, Tolerance());
}

bool OnPlane(const MObject* object, int v) { return IsOnMirrorPlane(object->vertices[v].pos, Tolerance()); }

// The side of the mirror face that mirrors side s of a face of n corners
// matched at offset o.
int MirrorSide(int n, int o, int s) { return ((n + o - s - 1) % n + n) % n; }

// The neighbour across side s, when it is a live face.
int NeighbourOf(const MObject* object, int face, int side, int* otherSide)
{
    // A link may still name a slot whose face is gone, hence the test for 0 corners. The links
    // must be current: InsertVertexUp and SwapTriangleDown call UpdateRelation before they come
    // here. otherSide is written just on success.
    const MEdgeLink& link = object->faces[face].edgeLink[side];
    if (link.face < 0 || link.face >= object->faceSlots || object->faces[link.face].numVertex == 0)
        return -1;
    *otherSide = link.edge;
    return link.face;
}

MPoint Mirrored(const MPoint& p) { return MPoint{-p.x, p.y, p.z}; }

// One face split at side k by vertex v at p; the self-mirrored forms also
// place the mirror vertex (made on first use into *mirror, at p mirrored).
class MSideSplitter {
public:
    MSideSplitter(MFaceEditBatch& batch, MObject* object) : batch(batch), object(object) {}

    // v must already exist at p. mirror points to the mirror vertex shared by the splits of one
    // edit: -1 on entry if none exists yet, filled in by the first self-mirrored split that needs
    // one.
    void Split(int faceIndex, int k, int v, const MPoint& p, bool selfMirrored, int* mirror)
    {
        // A copy, because the new faces below are added to the same object while g's corners, UVs
        // and colours are still being read.
        const MFace g = object->faces[faceIndex];
        const int n = g.numVertex;
        // Counts corners from the split side, so at(0) and at(1) are its ends whatever k is.
        const auto at = [&](int i) { return g.index[(k + i) % n]; };
        MCoordinate uv;
        uint32_t color = 0;
        InterpolateSide(object, g, k, p, &uv, &color);
        const float d1 = (p - object->vertices[at(0)].pos).Length();
        const float d2 = (p - object->vertices[at(1)].pos).Length();
        batch.Replace(faceIndex);
        // A triangle that is its own mirror image is cut on two sides at once, by v and by its
        // mirror vertex e. That leaves a triangle at the corner on the plane and a quad between
        // the other two corners.
        if (selfMirrored && n == 3) {
            // A is the corner off the plane on side k, A' its partner, P on
            // the plane.
            const bool pFirst = !(Partners(object, at(0), at(2)) && OnPlane(object, at(1)));
            const int e = MirrorVertex(mirror, p);
            // Without e this face gets no new pieces; the failed AddVertex is left for Commit to
            // deal with.
            if (e < 0)
                return;
            MCoordinate uvE;
            uint32_t colorE = 0;
            if (pFirst) {
                // (P, A, A'): e on side A' -> P, P mirrors P and A' mirrors A.
                InterpolateCorners(g, (k + 0) % n, (k + 2) % n, d1, d2, &uvE, &colorE);
                // With P, A, A' as corners 0, 1, 2, the small triangle is (e, P, v) and the rest
                // (A', e, v, A). Both keep the winding of the old face.
                Add({e, at(0), v}, g, v, uv, color, e, uvE, colorE);
                Add({at(2), e, v, at(1)}, g, v, uv, color, e, uvE, colorE);
            } else {
                // (A, P, A'): e on side P -> A', A' mirrors A and P mirrors P.
                InterpolateCorners(g, (k + 2) % n, (k + 1) % n, d1, d2, &uvE, &colorE);
                Add({v, at(1), e}, g, v, uv, color, e, uvE, colorE);
                Add({at(0), v, e, at(2)}, g, v, uv, color, e, uvE, colorE);
            }
            return;
        }
        if (selfMirrored && n == 4) {
            // Here the sides 0-1 and 3-2 mirror each other, so v and e face one another and the
            // cut between them leaves two quads.
            const int e = MirrorVertex(mirror, p);
            if (e < 0)
                return;
            MCoordinate uvE;
            uint32_t colorE = 0;
            // e lies as far from corner 3 as v does from corner 0, so v's distances serve again
            // with the mirrored corners.
            InterpolateCorners(g, (k + 3) % n, (k + 2) % n, d1, d2, &uvE, &colorE);
            Add({at(0), v, e, at(3)}, g, v, uv, color, e, uvE, colorE);
            Add({at(2), e, v, at(1)}, g, v, uv, color, e, uvE, colorE);
            return;
        }
        // The plain split: a line gives two lines, a triangle two triangles and a quad three
        // triangles that meet at v. The corner order keeps the old winding for triangles and
        // quads.
        switch (n) {
        case 2:
            Add({v, at(0)}, g, v, uv, color);
            Add({v, at(1)}, g, v, uv, color);
            break;
        case 3:
            Add({v, at(2), at(0)}, g, v, uv, color);
            Add({v, at(1), at(2)}, g, v, uv, color);
            break;
        case 4:
            Add({v, at(3), at(0)}, g, v, uv, color);
            Add({v, at(1), at(2)}, g, v, uv, color);
            Add({v, at(2), at(3)}, g, v, uv, color);
            break;
        }
    }

private:
    int MirrorVertex(int* mirror, const MPoint& p)
    {
        // Made on first use and then reused, so two faces that share the mirrored side get one
        // vertex there and no gap.
        if (*mirror < 0)
            *mirror = batch.AddVertex(Mirrored(p));
        return *mirror;
    }

    void Add(std::initializer_list<int> corners, const MFace& source, int v, const MCoordinate& uv, uint32_t color,
             int e = -1, const MCoordinate& uvE = {}, uint32_t colorE = 0)
    {
        const int n = int(corners.size());
        // source supplies the attributes of the corners it shares with the new face. v and e are
        // not among its corners, so their values are written afterwards.
        const int f = batch.AddFace(n, corners.begin(), source.material, &source);
        if (f < 0)
            return;
        MFace& face = object->faces[f];
        for (int c = 0; c < n; ++c) {
            if (face.index[c] == v) {
                face.uv[c] = uv;
                face.color[c] = color;
            } else if (face.index[c] == e) {
                // The default e of -1 matches no corner, so plain splits don't come here.
                face.uv[c] = uvE;
                face.color[c] = colorE;
            }
        }
    }

    MFaceEditBatch& batch;
    MObject* object;
};

// The two triangles of a quad along the diagonal from corner j.
void DivideAt(MFaceEditBatch& batch, MObject* object, int quad, int j)
{
    const MFace q = object->faces[quad];
    // For j = 1 the triangles are corners 1, 2, 3 and 1, 3, 0: the diagonal from 1 to 3 with the
    // quad's winding kept.
    const auto at = [&](int i) { return q.index[(j + i) % 4]; };
    const int first[3] = {at(0), at(1), at(2)};
    const int second[3] = {at(0), at(2), at(3)};
    batch.AddFace(3, first, q.material, &q);
    batch.AddFace(3, second, q.material, &q);
    batch.Replace(quad);
}

// The pair across the shared edge replaced by the other diagonal (swap) or
// by one quad (merge); both take p's material.
void SwapPair(MFaceEditBatch& batch, MObject* object, int p, int s, int q, int t, bool merge)
{
    const MFace fp = object->faces[p];
    const MFace fq = object->faces[q];
    // P(0) and P(1) are the ends of the shared edge and P(2) the corner opposite; Q counts the
    // same way from q's side. As neighbours run the edge in opposite directions, Q(0) is P(1) and
    // Q(1) is P(0).
    const auto P = [&](int i) { return fp.index[(s + i) % 3]; };
    const auto Q = [&](int i) { return fq.index[(t + i) % 3]; };
    // The new faces are made with p as their source, so a corner that comes from q must take its
    // UV and colour from q. A face that could not be added is skipped.
    const auto fromQ = [&](int f, int vertex) {
        if (f >= 0)
            CopyCornerFrom(object->faces[f], CornerOf(object->faces[f], vertex), fq, vertex);
    };
    if (merge) {
        // The round P(2), P(0), Q(2), P(1) follows the outline of both triangles and leaves out
        // the shared edge.
        const int corners[4] = {P(2), P(0), Q(2), Q(0)};
        const int f = batch.AddFace(4, corners, fp.material, &fp);
        fromQ(f, Q(2));
        fromQ(f, Q(0));
    } else {
        // The new diagonal runs from P(2) to Q(2), and one end of the old edge goes to each
        // triangle.
        const int first[3] = {P(2), P(0), Q(2)};
        const int second[3] = {P(2), Q(2), P(1)};
        fromQ(batch.AddFace(3, first, fp.material, &fp), Q(2));
        fromQ(batch.AddFace(3, second, fp.material, &fp), Q(2));
    }
    batch.Replace(p);
    batch.Replace(q);
}

} // namespace

// Tells whether the face is its own mirror image in such a way that side maps onto another of its
// sides. A triangle with corners (0, 1, 0), (1, 0, 0), (-1, 0, 0) passes for side 0 but not for
// side 1, which crosses the plane and is mirrored onto itself.
bool IsSelfMirrorFace(MObject* object, int face, int side, int* corner)
{
    const MFace& f = object->faces[face];
    const auto at = [&](int i) { return f.index[(side + i) % f.numVertex]; };
    if (f.numVertex == 3) {
        if (Partners(object, at(0), at(2)) && OnPlane(object, at(1))) {
            if (corner)
                *corner = (side + 2) % 3;
            return true;
        }
        if (Partners(object, at(1), at(2)) && OnPlane(object, at(0))) {
            if (corner)
                *corner = (side + 1) % 3;
            return true;
        }
        return false;
    }
    // In a quad the side and the one opposite must mirror each other, corner 0 with 3 and 1 with
    // 2.
    if (f.numVertex == 4)
        return Partners(object, at(0), at(3)) && Partners(object, at(1), at(2));
    return false;
}

// --- mode 1 -------------------------------------------------------------------------

void CommandWireProcess::DivideQuadDown()
{
    EraseBand();
    MSelectVertex vertex;
    MSelectLine edge;
    float t = 0.0f;
    if (!SearchVertexOrEdge(1.8f * gIniInfo.SelectVertexDistance, false, &vertex, &edge, &t))
        return;
    // Kept as the start of the cut; DivideQuadUp reads it at the release.
    view.pickVertex = vertex;
    MObject* object = PickedObject(vertex.object);
    // Clears the preview of an earlier press, so that findTemp meets a single "TempWire" later.
    document->deleteTempByType(1);
    if (!object)
        return;
    pickDepth = object->GetCurrentGeometry()->points[vertex.vertex].z;
    MScene* scene = document->currentScene;
    if (MObject* wire = document->createTemp("TempWire", 1)) {
        wire->visible = 2;
        wire->AddVertex(object->vertices[vertex.vertex].pos);
        // The loose end goes to the pointer, at a depth just in front of the viewer.
        wire->AddVertex(scene->PixelToWorld(view.curPoint.x, view.curPoint.y, 0.0001f));
        wire->AddFace4(2, 0, 1, 0, 0);
    }
    // Two ways to show the band: as a temporary object, which needs a redraw, or drawn straight
    // onto the pane. The latter must be remembered with its last position, so that EraseBand can
    // take it away.
    if (UseObjectRubberBand()) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    } else {
        ToggleBand(view.curPoint.x, view.curPoint.y);
        lastMouseX = view.curPoint.x;
        lastMouseY = view.curPoint.y;
        MPixelPoint start;
        bandShown = StartPixel(&start);
    }
    result.SetMessage(GetLangText("WireDivQuadMes2", L"Ｌ：ワイヤーの終点を決定"));
}

void CommandWireProcess::DivideQuadUp()
{
    EraseBand();
    const MObject* wire = document->findTemp("TempWire");
    // A release without a valid press, or after the preview has gone, does nothing.
    if (view.pickVertex.vertex < 0 || !wire || wire->vertexSlots < 2)
        return;
    MObject* object = PickedObject(view.pickVertex.object);
    const int s = view.pickVertex.vertex;
    int quad = -1, j = -1;
    int o = -1, e = -1;
    if (object && FindEndVertex(&o, &e)) {
        // The start and end vertices must be opposite corners of one quad. Neighbouring corners,
        // or vertices of different faces, leave quad at -1 and end in the failure message.
        for (int f : FacesOfVertex(object, e)) {
            const MFace& face = object->faces[f];
            for (int k = 0; face.numVertex == 4 && k < 4 && quad < 0; ++k)
                if (face.index[k] == e && face.index[(k + 2) % 4] == s) {
                    quad = f;
                    j = k;
                }
            if (quad >= 0)
                break;
        }
    }
    // The pick is spent whether the cut works or not; s already holds the vertex.
    view.pickVertex = MSelectVertex{-1, -1};
    document->deleteTempByType(1);
    if (quad < 0) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        result.SetMessage(GetLangText("WireDivQuadFail", L"面を分割できませんでした"));
        ToolBeep();
        return;
    }
    MFaceEditBatch batch(object);
    int offset = 0;
    // The mirror face is looked up before either quad is divided, while both are still whole.
    const int mirror = option.symmetry ? FindMirrorFace(object, quad, &offset, Tolerance()) : -1;
    if (mirror >= 0)
        DivideAt(batch, object, mirror, (j + offset) % 4);
    DivideAt(batch, object, quad, j);
    // A failed batch takes the memory error path without an undo step.
    if (!batch.Commit()) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        return;
    }
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    ShowModeMessage();
}

// --- mode 2 -------------------------------------------------------------------------

void CommandWireProcess::InsertVertexDown()
{
    if (!PickEdgeOnly(&view.pickEdge))
        return;
    document->deleteTempByType(1);
    MObject* wire = document->createTemp("TempWire", 1);
    const MObject* object = PickedObject(view.pickEdge.object);
    if (!wire || !object)
        return;
    wire->visible = 3;
    const MFace& face = object->faces[view.pickEdge.face];
    const MPoint a = object->vertices[face.index[view.pickEdge.line]].pos;
    const MPoint b = object->vertices[face.index[(view.pickEdge.line + 1) % face.numVertex]].pos;
    // The order is fixed: vertices 0 and 2 are the ends of the edge and 1 the loose middle.
    // InsertVertexUp reads the ends back from here.
    wire->AddVertex(a);
    wire->AddVertex(MiddlePoint(a, b, pickElementDepth));
    wire->AddVertex(b);
    wire->AddFace4(2, 0, 1, 0, 0);
    wire->AddFace4(2, 1, 2, 0, 0);
    MoveWireMiddle();
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandWireProcess::InsertVertexUp()
{
    const MObject* wire = document->findTemp("TempWire");
    MObject* object = PickedObject(view.pickEdge.object);
    // The pick dates from the press, so its face is checked again before it is used.
    if (view.pickEdge.face < 0 || !wire || wire->vertexSlots <= 2 || !object ||
        view.pickEdge.face >= object->faceSlots || object->faces[view.pickEdge.face].numVertex < 2)
        return;
    const int F = view.pickEdge.face, g = view.pickEdge.line;
    object->UpdateRelation(false);
    int h = -1;
    // A face of two corners is a line and has no neighbour across its side.
    const int N = object->faces[F].numVertex >= 3 ? NeighbourOf(object, F, g, &h) : -1;

    const MPoint ends[2] = {wire->vertices[0].pos, wire->vertices[2].pos};
    // The pointer is unprojected at the depth of the picked edge, so the vertex may lie beside the
    // edge. Shift puts it at the exact middle, Ctrl at the nearest point of the edge; Shift wins
    // when both are held.
    MPoint q = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, pickElementDepth);
    if (option.shiftKey) {
        q = (ends[0] + ends[1]) * 0.5f;
    } else if (option.ctrlKey) {
        MPoint closest;
        GetSegmentDistanceSq(q, ends[0], ends[1], &closest, nullptr);
        q = closest;
    }
    MFaceEditBatch batch(object);
    const int c = batch.AddVertex(q);

    // F and N are the faces on either side of the edge, M and L those on either side of the
    // mirrored edge, with g, h, m and l their sides. S is a face that is its own mirror image and
    // needs both new vertices.
    int M = -1, m = -1, L = -1, l = -1, S = -1;
    if (option.symmetry && c >= 0) {
        const MFace& f = object->faces[F];
        const int n = f.numVertex;
        int offset = 0;
        M = FindMirrorFace(object, F, &offset, Tolerance());
        // The edge lies on the mirror plane when its faces mirror each other
        // or, on an open edge, when both its ends lie there.
        const bool onPlane = (M >= 0 && M == N) ||
                             (N < 0 && OnPlane(object, f.index[g]) && OnPlane(object, f.index[(g + 1) % n]));
        // N is split anyway; keeping it as M too would split it twice.
        if (M == N)
            M = -1;
        if (onPlane && gIniInfo.SnapSymmetryCenter)
            object->SetVertexX(c, 0.0f);
        if (M >= 0) {
            m = MirrorSide(n, offset, g);
            L = NeighbourOf(object, M, m, &l);
            // The same care for the far side: L is dropped when it is already one of the first two
            // faces.
            if (L == F || L == N)
                L = -1;
        }
        // With F its own mirror image, the mirrored edge also belongs to F, and the face beyond it
        // is the mirror of N. That one becomes M when no other was found.
        if (IsSelfMirrorFace(object, F, g, nullptr)) {
            S = F;
            if (M < 0 && N >= 0) {
                M = FindMirrorFace(object, N, &offset, Tolerance());
                if (M >= 0)
                    m = MirrorSide(object->faces[N].numVertex, offset, h);
            }
        }
        if (N >= 0 && IsSelfMirrorFace(object, N, h, nullptr))
            S = N;
        if (M >= 0 && IsSelfMirrorFace(object, M, m, nullptr))
            S = M;
        if (L >= 0 && IsSelfMirrorFace(object, L, l, nullptr))
            S = L;
    }

    // The mirror vertex is shared by the splits below, and stays -1 until one of them or the
    // mirror branch needs it.
    int e = -1;
    if (c >= 0) {
        MSideSplitter splitter(batch, object);
        splitter.Split(F, g, c, q, S == F, &e);
        if (N >= 0)
            splitter.Split(N, h, c, q, S == N, &e);
        if (M >= 0) {
            const MPoint mq = Mirrored(q);
            // A self-mirrored F or N may have made it already, and a second vertex at the same
            // place would tear the mesh.
            if (e < 0)
                e = batch.AddVertex(mq);
            if (e >= 0) {
                // Seen from the mirrored side, the mirror vertex of e is c. Passing it in keeps a
                // self-mirrored M or L from adding another one.
                int other = c;
                splitter.Split(M, m, e, mq, S == M, &other);
                if (L >= 0)
                    splitter.Split(L, l, e, mq, S == L, &other);
            }
        }
    }
    view.pickEdge = MSelectLine{-1, -1, -1};
    document->deleteTempByType(1);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    // The picks and the preview are cleared before this, so a failure leaves no half-finished
    // gesture behind.
    if (!batch.Commit()) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    result.updateUndo = true;
    ShowModeMessage();
}

// --- modes 3 and 4 ------------------------------------------------------------------

void CommandWireProcess::ShowEdgePreview(MObject* object, int faceA, int cornerA, int faceB, int cornerB)
{
    MScene* scene = document->currentScene;
    const MPoint a = object->vertices[object->faces[faceA].index[cornerA]].pos;
    const MPoint b = object->vertices[object->faces[faceB].index[cornerB]].pos;
    if (UseObjectRubberBand()) {
        document->deleteTempByType(1);
        MObject* wire = document->createTemp("TempWire", 1);
        if (!wire)
            return;
        wire->visible = 2;
        wire->renderFlagsOn |= 0x400000;
        // Both ends are projected and put back at one depth close to the viewer, so the preview
        // isn't hidden by the faces it crosses.
        for (const MPoint& p : {a, b}) {
            MPoint s;
            scene->WorldToScreen(p, nullptr, &s);
            s.z = 0.0001f;
            wire->AddVertex(scene->ViewToWorld(scene->ScreenToView(s)));
        }
        wire->AddFace4(2, 0, 1, 0, 0);
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    }
    MPixelPoint pa, pb;
    // The direct way draws at once and asks for no redraw; it needs a pane surface and two ends
    // that project.
    if (view.dc && PanePixelOf(scene, a, &pa) && PanePixelOf(scene, b, &pb))
        view.dc->DrawLine(pa.x, pa.y, pb.x, pb.y, gIniInfo.ColorSelect);
}

namespace {

// The mirror pair of (p, q): the first side of p's mirror face whose
// neighbour is q's mirror face.
bool FindMirrorPair(MObject* object, int p, int q, int* mp, int* ms, int* mq, int* mt)
{
    const float tol = gIniInfo.SymmetryDistance;
    const int pm = FindMirrorFace(object, p, nullptr, tol);
    const int qm = FindMirrorFace(object, q, nullptr, tol);
    // When p and q mirror each other, the edit of the pair is already symmetrical and a second one
    // would work on the same two faces.
    if (pm < 0 || qm < 0 || pm == q || qm == p)
        return false;
    // Both mirror faces exist, but they count as a pair just when they share an edge as p and q
    // do.
    for (int i = 0; i < object->faces[pm].numVertex; ++i) {
        int side = -1;
        if (NeighbourOf(object, pm, i, &side) == qm) {
            *mp = pm;
            *ms = i;
            *mq = qm;
            *mt = side;
            return true;
        }
    }
    return false;
}

} // namespace

void CommandWireProcess::SwapTriangleDown()
{
    // Reset first, so that a press which picks nothing leaves SwapTriangleUp without a pair to act
    // on.
    edgeFace = -1;
    oppositeFace = -1;
    if (!PickEdgeOnly(&view.pickEdge))
        return;
    edgeFace = view.pickEdge.face;
    MObject* object = PickedObject(view.pickEdge.object);
    if (!object)
        return;
    object->UpdateRelation(false);
    const int s = view.pickEdge.line;
    oppositeFace = object->faces[edgeFace].numVertex >= 3 ? NeighbourOf(object, edgeFace, s, &oppositeSide) : -1;
    // On an open edge or a line there is no pair. edgeFace stays set, but the release requires
    // both.
    if (oppositeFace < 0)
        return;
    // Both modes need two triangles; clearing edgeFace is enough to make the release do nothing.
    if (object->faces[edgeFace].numVertex != 3 || object->faces[oppositeFace].numVertex != 3) {
        edgeFace = -1;
        return;
    }
    // Swap previews the diagonal to come, between the corners opposite the edge, and merge marks
    // the edge that will vanish.
    if (mode == kModeSwap)
        ShowEdgePreview(object, edgeFace, (s + 2) % 3, oppositeFace, (oppositeSide + 2) % 3);
    else
        ShowEdgePreview(object, edgeFace, s, edgeFace, (s + 1) % 3);
}

// Both modes pick the same pair; mode alone tells them apart, in the preview and at the release.
void CommandWireProcess::MergeTriangleDown() { SwapTriangleDown(); }

// The preview depends on the picked edge and not on the pointer, so a drag has nothing to update.
void CommandWireProcess::SwapTriangleMove() {}

void CommandWireProcess::MergeTriangleMove() {}

void CommandWireProcess::SwapTriangleUp()
{
    MObject* object = PickedObject(view.pickEdge.object);
    if (edgeFace < 0 || oppositeFace < 0 || !object)
        return;
    const bool merge = mode == kModeMerge;
    MFaceEditBatch batch(object);
    int mp = -1, ms = -1, mq = -1, mt = -1;
    // The mirror pair is found from the faces and links as they were at the press, before either
    // pair is changed. Without one, the picked pair is edited alone.
    if (option.symmetry && FindMirrorPair(object, edgeFace, oppositeFace, &mp, &ms, &mq, &mt))
        SwapPair(batch, object, mp, ms, mq, mt, merge);
    SwapPair(batch, object, edgeFace, view.pickEdge.line, oppositeFace, oppositeSide, merge);
    document->deleteTempByType(1);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    // Cleared before the commit, so another release can't use faces that have been replaced.
    edgeFace = oppositeFace = -1;
    if (!batch.Commit()) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    result.updateUndo = true;
}

void CommandWireProcess::MergeTriangleUp() { SwapTriangleUp(); }
