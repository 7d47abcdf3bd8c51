// Element picking: the pick rules of PickElement, the document-wide face and
// edge searches, the hover highlight and the stock display materials.
#include "tools/element_picking.h"

#include <algorithm>

#include "foundation/color.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/material.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"
#include "tools/edit_option.h"
#include "tools/view_context.h"

namespace {

int ObjectFilter(bool currentObjectOnly)
{
    // Hidden and locked objects are left out of every search that uses this filter;
    // currentObjectOnly narrows it further.
    return kIterateVisible | kIterateUnlocked | (currentObjectOnly ? kIterateCurrent : 0);
}

MPoint ScreenOfCursor(const MScene* scene, const ViewContext* view, float depth)
{
    return scene->PixelToScreen(view->curPoint.x, view->curPoint.y, depth);
}

// The depth along an edge of the face between its side's two corners.
float SideDepth(const MObject* object, int face, int side, float t)
{
    // Reads the projected points, so the object's projection must be up to date. The next corner
    // wraps round to 0 on the last side. With depths 0.4 and 0.8, t = 0.25 gives 0.5.
    const MFace& f = object->faces[face];
    const MGeometry* g = object->GetCurrentGeometry();
    const float z0 = g->points[f.index[side]].z;
    const float z1 = g->points[f.index[(side + 1) % f.numVertex]].z;
    return (1.0f - t) * z0 + t * z1;
}

} // namespace

bool PickFrontFace(MDocument* document, ViewContext* view, MSelectFace* out, int flags, bool currentObjectOnly,
                   MPoint* hitPoint)
{
    *out = MSelectFace{-1, -1};
    MScene* scene = document->currentScene;
    const MPoint p = ScreenOfCursor(scene, view, 0.0f);
    float best = 0.0f;
    for (MObjectIterator it(document, ObjectFilter(currentObjectOnly)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // An object that cannot be projected is skipped and the search goes on with the others.
        if (!EnsureObjectProjection(object, scene, (flags & 1) ? 10 : 2))
            continue;
        MPoint hit;
        const int face = GetFrontFace(object, scene, p, &hit, flags);
        // The first hit is taken whatever its depth, because best holds no real value until then.
        // Later hits must be strictly nearer, so on equal depth the earlier object stays.
        if (face < 0 || (out->face >= 0 && !(hit.z < best)))
            continue;
        best = hit.z;
        *out = MSelectFace{it.index, face};
        // Written only on a hit; after a miss the caller's point is unchanged.
        if (hitPoint)
            *hitPoint = hit;
    }
    return out->face >= 0;
}

bool PickFrontFaceInto(MDocument* document, ViewContext* view, int flags, bool currentObjectOnly, MPoint* hitPoint)
{
    // A miss overwrites view->pickFace with -1, so no earlier pick remains there.
    return PickFrontFace(document, view, &view->pickFace, flags, currentObjectOnly, hitPoint);
}

void PickNearestEdge(MDocument* document, ViewContext* view, const EditOption* option, MEdgePoint* hit,
                     bool skipLines, float* t)
{
    // Cleared first because this is how a miss shows: the function returns nothing and leaves hit
    // and t as they were.
    view->pickEdge = MSelectLine{-1, -1, -1};
    MScene* scene = document->currentScene;
    const MPoint p = ScreenOfCursor(scene, view, 0.0f);
    const int flags = (option->frontOnly ? 7 : 6) | (skipLines ? 0x20 : 0);
    // best is both the reach and the running minimum. The reach is wider than PickElement's edge
    // search: a setting of 10 gives 18 here.
    float best = 1.8f * gIniInfo.SelectLineDistance;
    MObject* winner = nullptr;
    MLineHit found;
    for (MObjectIterator it(document, ObjectFilter(option->currentObjectOnly)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        if (!EnsureObjectProjection(object, scene, option->frontOnly ? 10 : 2))
            continue;
        MLineHit h;
        const float d = GetNearLine2D(object, scene, p, &h, flags);
        if (h.face < 0 || !(d < best))
            continue;
        best = d;
        winner = object;
        // The hit is kept along with its object because the world point and depth are worked out
        // once, after the loop, for the winner alone.
        found = h;
        view->pickEdge = MSelectLine{it.index, h.face, h.corner};
    }
    if (!winner)
        return;
    const MFace& face = winner->faces[found.face];
    const MPoint& p0 = winner->vertices[face.index[found.corner]].pos;
    const MPoint& p1 = winner->vertices[face.index[(found.corner + 1) % face.numVertex]].pos;
    if (hit) {
        // The same t blends the corners' model positions here and their projected depths in
        // SideDepth.
        hit->world = p0 * (1.0f - found.t) + p1 * found.t;
        hit->depth = SideDepth(winner, found.face, found.corner, found.t);
    }
    if (t)
        *t = found.t;
}

int CompareIntPairs(const MIntPair& a, const MIntPair& b)
{
    // Compared rather than subtracted, so large values of opposite sign cannot overflow. The first
    // number decides: (1, 9) comes before (2, 0).
    if (a.first != b.first)
        return a.first < b.first ? -1 : 1;
    if (a.second != b.second)
        return a.second < b.second ? -1 : 1;
    return 0;
}

void SortIntPairs(MVector<MIntPair>& pairs)
{
    // Testing for below 0 gives std::sort the strict order it requires; equal pairs end up side by
    // side and are not removed.
    std::sort(pairs.begin(), pairs.end(),
              [](const MIntPair& a, const MIntPair& b) { return CompareIntPairs(a, b) < 0; });
}

void SortIntPairs(MVector<MSelectFace>& faces)
{
    // Ordering by object first puts the faces of one object in a single run.
    std::sort(faces.begin(), faces.end(), [](const MSelectFace& a, const MSelectFace& b) {
        return CompareIntPairs(MIntPair{a.object, a.face}, MIntPair{b.object, b.face}) < 0;
    });
}

// --- CommandProcess -----------------------------------------------------------------

bool CommandProcess::PickElement(MSelectVertex* pickVertex, MSelectLine* pickEdge, MSelectFace* pickFace,
                                 MPoint* hitPoint, MEdgeHit* edgeHit, float* depth)
{
    MScene* scene = document->currentScene;
    MPoint s = ScreenOfCursor(scene, &view, 0.0f);
    // Separate flags for the vertex, edge and face searches. The bits differ between them: 8
    // stands for pickClipped in the edge and face flags, but turns on the depth test in the vertex
    // flags, where edges use 0x10.
    int v = 6, e = 6, f = 6;
    if (scene->pickClipped) {
        e |= 8;
        f |= 8;
    }
    if (option.frontOnly) {
        v |= 1;
        e |= 1;
        f |= 1;
    }
    *pickVertex = MSelectVertex{-1, -1};
    *pickEdge = MSelectLine{-1, -1, -1};
    *pickFace = MSelectFace{-1, -1};
    // The front face is looked up even when faces cannot be picked, since a displayed face still
    // hides what lies behind it. overwriteFace lifts this for vertices and edges, but not while
    // editFace is on.
    const bool occluders =
        option.editFace || ((option.editEdge || option.editVertex) && option.showFace && !option.overwriteFace);
    if (occluders) {
        MPoint hit;
        if (PickFrontFace(document, &view, pickFace, f, option.currentObjectOnly, &hit)) {
            // Vertices and edges deeper than the face are hidden by it.
            v |= 8;
            e |= 0x10;
            // The small margin keeps the face's own corners and edges pickable despite rounding: a
            // face at depth 0.5 hides only what is deeper than 0.501.
            s.z = hit.z + 0.001f;
            // When faces are not pickable the hit served only for its depth, so nothing is
            // reported and pickFace is cleared again. Otherwise depth is provisional and a vertex
            // or edge hit below replaces it, while hitPoint keeps the face's point.
            if (option.editFace) {
                if (hitPoint)
                    *hitPoint = hit;
                if (depth)
                    *depth = hit.z;
            } else {
                *pickFace = MSelectFace{-1, -1};
            }
        }
    }
    const int filter = ObjectFilter(option.currentObjectOnly);
    const int projection = option.frontOnly ? 10 : 2;
    // Vertices are tried first and end the search, so one within reach wins over an edge even if
    // the edge is closer to the pointer.
    if (option.editVertex) {
        float best = gIniInfo.SelectVertexDistance;
        bool found = false;
        for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
            MObject* object = it.GetObject();
            if (!EnsureObjectProjection(object, scene, projection))
                continue;
            // Goes in as the reach and comes back as the distance found, so it is reset for each
            // object.
            float tol = gIniInfo.SelectVertexDistance;
            const int i = GetNearVertex2D(object, s, &tol, v, nullptr);
            // The found test lets the first hit in even when its distance equals the limit;
            // afterwards only a strictly closer vertex replaces it.
            if (i < 0 || (found && !(tol < best)))
                continue;
            best = tol;
            found = true;
            *pickVertex = MSelectVertex{it.index, i};
        }
        if (found) {
            *pickFace = MSelectFace{-1, -1};
            if (depth) {
                const MObject* object = document->getObject(pickVertex->object);
                *depth = object->GetCurrentGeometry()->points[pickVertex->vertex].z;
            }
            return true;
        }
    }
    // Reached only when no vertex was picked.
    if (option.editEdge) {
        float best = gIniInfo.SelectLineDistance;
        bool found = false;
        for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
            MObject* object = it.GetObject();
            if (!EnsureObjectProjection(object, scene, projection))
                continue;
            MLineHit h;
            const float d = GetNearLine2D(object, scene, s, &h, e);
            // A pointer exactly on the edge (distance 0) picks it: in the
            // orthographic views that is where the user points.
            if (h.face < 0 || !(d >= 0.0f) || !(d < best))
                continue;
            // The outputs are rewritten at each closer edge, so after the loop they describe the
            // nearest one.
            best = d;
            found = true;
            *pickEdge = MSelectLine{it.index, h.face, h.corner};
            if (edgeHit)
                *edgeHit = MEdgeHit{h.face, h.corner, h.t};
            if (depth)
                *depth = SideDepth(object, h.face, h.corner, h.t);
        }
        if (found) {
            *pickFace = MSelectFace{-1, -1};
            return true;
        }
    }
    // With no vertex or edge found, the front face from above is the result. It is still set only
    // if editFace is on.
    return pickFace->face >= 0;
}

// Marks one element, with a vertex taking precedence over an edge and an edge over a face. The
// returned object is empty if the pick no longer exists, and null if no temporary object could be
// created.
MObject* CommandProcess::BuildHighlight(MObject* reuse, const MSelectVertex& pickVertex, const MSelectLine& pickEdge,
                                        const MSelectFace& pickFace)
{
    MObject* h = reuse;
    if (h)
        h->ClearAll();
    else
        h = document->createTemp("Highlight", 1);
    if (!h)
        return nullptr;
    h->colorValid = 1;
    RGB32ToColor(gIniInfo.ColorHighlight, h->color);
    // A pick may outlive the element it names, so the object index, the face index and the slot
    // are checked; a slot with no corners counts as gone.
    const auto liveFace = [&](int objectIndex, int face) -> const MFace* {
        const MObject* o = objectIndex >= 0 && objectIndex < document->objectCount ? document->getObject(objectIndex)
                                                                                  : nullptr;
        if (!o || face < 0 || face >= o->faceSlots || o->faces[face].numVertex == 0)
            return nullptr;
        return &o->faces[face];
    };
    if (pickVertex.vertex >= 0) {
        const MObject* o = pickVertex.object >= 0 && pickVertex.object < document->objectCount
                               ? document->getObject(pickVertex.object)
                               : nullptr;
        // The same check for vertices: one with a refCount of 0 is not drawn.
        if (o && pickVertex.vertex < o->vertexSlots && o->vertices[pickVertex.vertex].refCount != 0) {
            h->visible = 1;
            h->renderFlagsOn |= 1;
            h->AddVertex(o->vertices[pickVertex.vertex].pos);
            // A face with a single corner stands for the point, as one with two corners stands for
            // a line below.
            h->AddFace4(1, 0, 0, 0, 0);
        }
    } else if (pickEdge.face >= 0) {
        if (const MFace* f = liveFace(pickEdge.object, pickEdge.face)) {
            const MObject* o = document->getObject(pickEdge.object);
            h->visible = 2;
            h->renderFlagsOn |= 0x400002;
            // The wrap closes the outline: side 2 of a triangle runs from corner 2 to corner 0.
            h->AddVertex(o->vertices[f->index[pickEdge.line % f->numVertex]].pos);
            h->AddVertex(o->vertices[f->index[(pickEdge.line + 1) % f->numVertex]].pos);
            h->AddFace4(2, 0, 1, 0, 0);
        }
    } else if (const MFace* f = liveFace(pickFace.object, pickFace.face)) {
        const MObject* o = document->getObject(pickFace.object);
        const int n = f->numVertex;
        for (int c = 0; c < n; ++c)
            h->AddVertex(o->vertices[f->index[c]].pos);
        if (gIniInfo.FaceLineHighlight) {
            h->visible = 2;
            h->renderFlagsOn |= 0x400002;
            // One two-corner face per side; a quad gives 0-1, 1-2, 2-3 and 3-0.
            for (int c = 0; c < n; ++c)
                h->AddFace4(2, c, (c + 1) % n, 0, 0);
        } else {
            h->visible = 12;
            h->renderFlagsOn |= 0x810004;
            // Sized for triangles and quads; a face with more corners would make AddFace read past
            // the array.
            const int corners[4] = {0, 1, 2, 3};
            const int face = h->AddFace(n, corners);
            auto* material = new MMaterial;
            RGB32ToColor(gIniInfo.ColorHighlight, material->color);
            material->alpha = 0.5f;
            material->diffuse = 0.5f;
            material->emissive = 0.5f;
            material->ambient = 0.0f;
            material->specular = 0.0f;
            // On success the document keeps the material; on -1 it is still ours and is deleted.
            // The face then stays without the highlight material.
            const int index = document->addTempMaterial(material);
            if (index == -1)
                delete material;
            else if (face >= 0)
                h->faces[face].material = index;
        }
    }
    return h;
}

void CommandProcess::AddWindowMaterials(int* grey, int* yellow)
{
    // Each material is added on its own, so either output can be -1 while the other is valid;
    // callers have to check both.
    const auto add = [&](float r, float g, float b) {
        auto* material = new MMaterial;
        material->color[0] = r;
        material->color[1] = g;
        material->color[2] = b;
        material->shader = 1;
        material->alpha = 0.6f;
        material->diffuse = material->ambient = material->emissive = material->specular = 0.0f;
        material->changed = true;
        const int index = document->addTempMaterial(material);
        if (index == -1)
            delete material;
        return index;
    };
    *grey = add(0.8f, 0.8f, 0.8f);
    *yellow = add(1.0f, 1.0f, 0.0f);
}
