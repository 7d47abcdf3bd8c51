// The software renderer's objects: the choice of surface, the edges (each
// shared edge once) and the vertex marks.
#include <algorithm>
#include <memory>

#include "foundation/color.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/subdiv_object.h"
#include "rasterizer/zrrend.h"
#include "render/draw_flags.h"
#include "render/software/zrr_render_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendZRR {

// Draws one object in up to three passes: faces, then edges, then vertex marks. A pass runs only
// when both the draw flags and the object's own visible bits ask for it: 0x0C for faces, 0x02 for
// edges, 0x01 for vertices.
void RenderObject(MObject* object, int index, int flags)
{
    if (object->liveVertexCount == 0)
        return;
    const int f = ObjectDrawFlags(object, flags);
    // Every pass below works on the projected geometry, so without it nothing of the object is
    // drawn.
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY)) {
        DebugPrint(L"[RendZRR] RenderObject : not enough memory.", 0);
        return;
    }
    if ((f & kDrawFace) && (object->visible & 0x0C)) {
        // The simple patch flag wins over the object's patch type, so a patch object is then drawn
        // as its plain faces.
        if ((f & kDrawSimplePatch) || object->patchType == 0) {
            if (f & kDrawTexture)
                object->ApplyMaterialProjection();
            RenderObjectFlat(object, f);
        } else if (object->patchType == 3) {
            if (f & kDrawTexture)
                object->ApplyMaterialProjection();
            object->UpdateRelation(false);
            // The level is kept on the object until it changes, so a still
            // picture costs no subdivision per frame.
            if (!object->subdivision)
                object->subdivision = object->CreateCCSInfo(false);
            // A failed subdivision costs only the faces; the edges and marks below are still
            // drawn.
            if (object->subdivision)
                RenderCCSPatch(object, object->subdivision, f);
            else
                DebugPrint(L"[RendZRR] RenderObject: not enough memory for patch.\n", 1);
        } else {
            object->UpdateRelation(false);
            RenderObjectPatch(object, f);
        }
    }
    if ((f & kDrawEdge) && (object->visible & 0x02)) {
        // RenderObjectLine finds shared edges through each face's edgeLink, so the relation is
        // updated before it.
        object->UpdateRelation(false);
        RenderObjectLine(object, index, f);
    }
    if ((f & kDrawVertex) && (object->visible & 0x01))
        RenderObjectPoint(object, index, f);
}

namespace {

// What has become of a face in RenderObjectLine: not taken, taken with selected edges still to
// draw, or taken with none. Not handled must be 0, the value the array starts with.
enum : uint8_t { kNotHandled = 0, kSelectedPass = 1, kHandled = 2 };

void BiasedLine(const MPoint& a, const MPoint& b)
{
    // Both ends move by the same amount, so the line keeps its slope in depth while standing off
    // the face it borders.
    zrrLine3fg(a.x, a.y, a.z - kLineDepthBias, b.x, b.y, b.z - kLineDepthBias);
}

} // namespace

// Works in two passes over the faces: unselected edges in the line colour, then selected ones in
// the select colour, so that the selection is drawn last. A negative index means no selection is
// looked up, and the second pass is left out.
void RenderObjectLine(MObject* object, int index, int f)
{
    // RenderObject asked for the geometry alone; the front flags read below need this wider
    // request.
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendZRR] RenderObjectLine: not enough memory.", 0);
        return;
    }
    zrrZTestEnable((f & kDrawOverwriteFace) ? 0 : 1);
    const int faceCount = object->faceSlots;
    const bool withMasks = index >= 0;
    std::unique_ptr<uint8_t[]> masks;
    // One zeroed state per face, with at least one element for an object without faces. A failed
    // allocation gives null, tested below together with the masks.
    std::unique_ptr<uint8_t[]> done(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
    if (withMasks) {
        masks.reset(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
        // Each mask byte holds one bit per edge, bit k for the edge from corner k to the next.
        // When the call fails the masks are cleared, so every edge counts as unselected.
        if (masks && !gRenderInfo.document->getSelectLineArray(index, masks.get(), faceCount,
                                                               gIniInfo.FaceLineSelect ? 7 : 2))
            std::fill(masks.get(), masks.get() + faceCount, 0);
    }
    if (!done || (withMasks && !masks)) {
        DebugPrint(L"[RendZRR] RenderObjectLine: not enough memory.", 1);
        return;
    }
    const MGeometry* g = object->GetCurrentGeometry();
    const MPoint* pt = g->points.GetItems();
    const MGeomVertex* vflags = g->vertexFlags.GetItems();
    const MGeomFace* fflags = g->faceFlags.GetItems();
    const MFace* faces = object->faces.GetItems();
    const int vertexSlots = object->vertexSlots;
    const bool frontOnly = (f & kDrawFrontOnly) != 0;
    const auto qualifies = [&](int i) {
        const MFace& face = faces[i];
        // The corner check comes before any corner is used as an index into the points or vertex
        // flags.
        if (face.hidden || face.numVertex < 2 || face.numVertex > 4 || !FaceCornersValid(face, vertexSlots))
            return false;
        if (fflags[i] & MGEOM_FACE_FRONT)
            return true;
        if (frontOnly)
            return false;
        // A face without the front flag is taken only when none of its corners is clipped; one
        // with the flag is taken without this check.
        for (int k = 0; k < face.numVertex; ++k)
            if (vflags[face.index[k]] & MGEOM_VERTEX_CLIPPED)
                return false;
        return true;
    };
    const auto mask = [&](int i) { return withMasks ? masks[i] : uint8_t(0); };

    // Draws nothing itself: it only marks the faces with selected edges, which the second pass
    // relies on.
    if (f & kDrawSelectOnly) {
        for (int i = 0; i < faceCount; ++i)
            if (mask(i) != 0 && qualifies(i))
                done[i] = kSelectedPass;
    } else {
        float rgb[3];
        ObjectLineColor(object, f, index, gRenderInfo.document->currentObject, rgb);
        zrrSetColorf(rgb[0], rgb[1], rgb[2]);
        for (int i = 0; i < faceCount; ++i) {
            if (!qualifies(i))
                continue;
            const MFace& face = faces[i];
            const uint8_t m = mask(i);
            // Set before the edges are drawn, so that a neighbour reached later knows this face
            // has dealt with the edge they share.
            done[i] = m != 0 ? kSelectedPass : kHandled;
            if (face.numVertex == 2) {
                // A face of two corners is a single line, with bit 0 as its only edge.
                if (!(m & 1))
                    BiasedLine(pt[face.index[0]], pt[face.index[1]]);
                continue;
            }
            for (int k = 0; k < face.numVertex; ++k) {
                if (m & (1u << k))
                    continue;
                const MEdgeLink& link = face.edgeLink[k];
                const int nb = link.face;
                if (nb >= 0 && nb < faceCount) {
                    // If faces 3 and 7 share an edge, face 3 draws it and face 7 finds done[3] set
                    // and skips it. A neighbour that did not qualify stays unmarked, so its shared
                    // edge is still drawn from this side.
                    if (done[nb] != kNotHandled)
                        continue;
                    // The edge may be selected from the neighbour's side only. link.edge is its
                    // number there, and such an edge is kept out of the line colour. The range
                    // test keeps the shift within the four edge bits.
                    if (withMasks && link.edge >= 0 && link.edge < 4 && (masks[nb] & (1u << link.edge)))
                        continue;
                }
                // The last corner joins back to the first: in a quad, k = 3 gives 0.
                const int next = k + 1 == face.numVertex ? 0 : k + 1;
                BiasedLine(pt[face.index[k]], pt[face.index[next]]);
            }
        }
    }
    if (!withMasks)
        return;
    float select[3];
    object->GetSelectColor(select);
    zrrSetColor(ColorToBGRA32(select));
    for (int i = 0; i < faceCount; ++i) {
        // Only qualifying faces were marked, so their corners need no second check here.
        if (done[i] != kSelectedPass)
            continue;
        done[i] = kHandled;
        const MFace& face = faces[i];
        const uint8_t m = masks[i];
        if (face.numVertex == 2) {
            if (m & 1)
                BiasedLine(pt[face.index[0]], pt[face.index[1]]);
            continue;
        }
        // Neighbours are not consulted here: a shared edge set in both masks is drawn from each
        // face, both times in the select colour.
        for (int k = 0; k < face.numVertex; ++k) {
            if (!(m & (1u << k)))
                continue;
            const int next = k + 1 == face.numVertex ? 0 : k + 1;
            BiasedLine(pt[face.index[k]], pt[face.index[next]]);
        }
    }
}

// Draws a square mark on each vertex that passes the tests, in the same line colour as the edges
// or in the select colour.
void RenderObjectPoint(MObject* object, int index, int f)
{
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendZRR] RenderObjectPoint: not enough memory.", 0);
        return;
    }
    zrrZTestEnable((f & kDrawOverwriteFace) ? 0 : 1);
    float rgb[3];
    ObjectLineColor(object, f, index, gRenderInfo.document->currentObject, rgb);
    zrrSetColorf(rgb[0], rgb[1], rgb[2]);
    // Read back in packed form, so the loop can compare and switch colours without converting
    // again.
    const uint32_t normalColor = zrrGetColor();
    float select[3];
    object->GetSelectColor(select);
    const uint32_t selectColor = ColorToBGRA32(select);
    const float h = static_cast<float>(PointHalfSize());

    const MGeometry* g = object->GetCurrentGeometry();
    const MPoint* pt = g->points.GetItems();
    const MGeomVertex* vflags = g->vertexFlags.GetItems();
    const MVertex* vertices = object->vertices.GetItems();
    const bool frontOnly = (f & kDrawFrontOnly) != 0;
    uint32_t current = normalColor;
    for (int i = 0; i < object->vertexSlots; ++i) {
        const MVertex& v = vertices[i];
        if (v.refCount == 0 || v.hidden || (vflags[i] & MGEOM_VERTEX_CLIPPED))
            continue;
        if (frontOnly && !(vflags[i] & MGEOM_VERTEX_FRONT))
            continue;
        const bool selected = (v.select & 1) != 0;
        if (!selected && (f & kDrawSelectOnly))
            continue;
        const uint32_t color = selected ? selectColor : normalColor;
        // The colour is set only when it changes; current starts as the normal colour, which is
        // already set.
        if (color != current) {
            zrrSetColor(color);
            current = color;
        }
        const MPoint& p = pt[i];
        // A half size of 2 puts a vertex at x = 100 in a box from 98 to 102. The mark takes the
        // same depth bias as the lines.
        zrrBox3fg(p.x - h, p.y - h, p.x + h, p.y + h, p.z - kLineDepthBias);
    }
}

} // namespace RendZRR
