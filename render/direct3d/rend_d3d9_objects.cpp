// Objects in the Direct3D 9 renderer: which of an object's parts are drawn,
// its edges (each shared edge once, faded behind when faces are off) and
// its vertices, all through the frame's vertex batch.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/subdiv_object.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "render/draw_flags.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendD3D9 {

namespace {

// Writes the 16 bytes of one vertex, position then colour, in the layout of D3DFVF_XYZ |
// D3DFVF_DIFFUSE. The format passed to Lock and the factor of 16 in the callers have to change
// along with it.
void PutLineVertex(uint8_t* at, const MPoint& p, D3DCOLOR color)
{
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(at, xyz, 12);
    std::memcpy(at + 12, &color, 4);
}

// Both colours come out opaque; RenderLine replaces the alpha byte itself for faded edges.
void LineColors(MObject* object, int index, int flags, D3DCOLOR& wire, D3DCOLOR& select)
{
    float line[3], sel[3];
    ObjectLineColor(object, flags, index, gRenderD3D9Info.document->currentObject, line);
    object->GetSelectColor(sel);
    wire = ArgbOf(line, 1.0f);
    select = ArgbOf(sel, 1.0f);
}

// The record says whether there is anything to undo, so code that turns blending on must also set
// alphaBlendOn, or this leaves the device blending.
void BlendOffIfOn()
{
    RenderD3D9Info& info = gRenderD3D9Info;
    if (!info.alphaBlendOn)
        return;
    info.alphaBlendOn = false;
    info.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    info.device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void LineProjection(bool line)
{
    const D3DMATRIX m = ToD3D(line ? gRenderD3D9Info.lineProjection : gRenderD3D9Info.projection);
    gRenderD3D9Info.device->SetTransform(D3DTS_PROJECTION, &m);
}

} // namespace

// Draws faces, then edges, then vertices, each only if both the flags left by ObjectDrawFlags and
// the object's own visible bits ask for it. Patch type 0, or a request for simple patches, draws
// the plain faces; type 3 draws the subdivided level, and other types go to RenderObjectPatch.
void RenderObject(MObject* object, int objectIndex, int drawFlags)
{
    if (object->liveVertexCount == 0)
        return;
    const int f = ObjectDrawFlags(object, drawFlags);
    if ((f & kDrawFace) && (object->visible & 0x0C)) {
        if ((f & kDrawSimplePatch) || object->patchType == 0) {
            if (f & kDrawTexture)
                object->ApplyMaterialProjection();
            RenderObjectFlat(object, f);
        } else if (object->patchType == 3) {
            // The level stays on the object until an edit drops it.
            if (!object->subdivision) {
                object->UpdateRelation(false);
                object->subdivision = object->CreateCCSInfo(false);
            }
            if (object->subdivision)
                RenderCCSPatch(object, object->subdivision, f);
            else
                DebugPrint(L"[RendD3D9] RenderObject: not enough memory for patch.\n", 1);
        } else {
            object->UpdateRelation(false);
            RenderObjectPatch(object, f);
        }
    }
    if ((f & kDrawEdge) && (object->visible & 0x02)) {
        // RenderLine finds the neighbour across each edge through the faces' edge links, so the
        // relations are brought up to date first.
        object->UpdateRelation(false);
        RenderLine(object, objectIndex, f);
    }
    if ((f & kDrawVertex) && (object->visible & 0x01))
        RenderPoint(object, objectIndex, f);
}

// Walks the faces and draws their sides as line pairs, leaving out a side whose neighbour has
// already been handled. The depth function, projection and blending are put back at the end, also
// when the batch could not be locked and nothing was drawn.
void RenderLine(MObject* object, int objectIndex, int flags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DDevice9* device = info.device;
    const bool frontOnly = (flags & kDrawFrontOnly) != 0;
    // Back edges are faded only where they can show, which is when faces are off or lines are
    // drawn over them. Front-only drawing drops back faces instead, so the two are never on
    // together.
    const bool backFade = (!(flags & kDrawFace) || (flags & kDrawOverwriteFace)) && !frontOnly;
    // Facing flags are needed for either mode. This runs before any device state is touched, so
    // the early return has nothing to restore.
    if ((backFade || frontOnly) &&
        !EnsureObjectProjection(object, info.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendD3D9] RenderLine : not enough memory.", 0);
        return;
    }
    ClearTextures();
    if (backFade) {
        // Setting the flag here is what lets BlendOffIfOn at the end turn blending off again.
        info.alphaBlendOn = true;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    } else {
        BlendOffIfOn();
    }
    device->GetRenderState(D3DRS_ZFUNC, &info.savedZFunc);
    const DWORD saved = info.savedZFunc;
    device->SetRenderState(D3DRS_ZFUNC, (flags & kDrawOverwriteFace) ? D3DCMP_ALWAYS : D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    LineProjection(true);

    const int faceCount = object->faceSlots;
    std::unique_ptr<uint8_t[]> selection;
    if (objectIndex >= 0) {
        // One byte per face, with bit k for side k. If the allocation or the query fails, the
        // array is dropped and the lines are drawn as unselected.
        selection.reset(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
        if (selection && !info.document->getSelectLineArray(objectIndex, selection.get(), faceCount,
                                                            gIniInfo.FaceLineSelect ? 7 : 2))
            selection.reset();
    }
    std::unique_ptr<uint8_t[]> done(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
    D3DCOLOR wire, select;
    LineColors(object, objectIndex, flags, wire, select);
    // The opacity becomes the top byte of the colour: 0.5 gives 127.5 + 0.5 = 128, or 0x80000000,
    // so a wire of 0xFF102030 fades to 0x80102030.
    const uint32_t fadedAlpha = static_cast<uint32_t>(gIniInfo.BackLineOpacity * 255.0f + 0.5f) << 24;
    const bool selectOnly = (flags & kDrawSelectOnly) != 0;
    const MGeometry* g = (frontOnly || backFade) ? object->GetCurrentGeometry() : nullptr;
    const auto front = [&](int face) { return g && (g->faceFlags[face] & MGEOM_FACE_FRONT) != 0; };

    RenderD3D9VertexBuffer& batch = info.vertexBuffer;
    const int capacity = std::min(2 * info.paintBox->FMaxPrimitiveCount, 2048);
    batch.Begin(D3DPT_LINELIST, capacity);
    // Without the done array shared edges could not be told apart, so base stays null and the loop
    // is skipped.
    uint8_t* base = done ? batch.Lock(D3DFVF_XYZ | D3DFVF_DIFFUSE) : nullptr;
    const MFace* faces = object->faces.GetItems();
    const MVertex* v = object->vertices.GetItems();
    const auto emit = [&](int a, int b, D3DCOLOR color) {
        PutLineVertex(base + size_t(batch.vertexCount) * 16, v[a].pos, color);
        PutLineVertex(base + size_t(batch.vertexCount + 1) * 16, v[b].pos, color);
        batch.vertexCount += 2;
    };
    for (int i = 0; base && i < faceCount; ++i) {
        const MFace& face = faces[i];
        if (face.hidden || face.numVertex < 2 || face.numVertex > 4 || !FaceCornersValid(face, object->vertexSlots))
            continue;
        if (frontOnly && face.numVertex > 2 && !front(i))
            continue;
        // Room for all sides of the face is secured before the first is written. With a capacity
        // of 2048, a quad needs 8 vertices, so it still fits at 2040 and forces a flush at 2042. A
        // failed lock leaves base null and ends the loop.
        if (capacity - 2 * face.numVertex < batch.vertexCount && !(base = batch.FlushAndLock()))
            break;
        const uint8_t bits = selection ? selection[i] : 0;
        // A two-vertex face is a single line, so it is drawn once from bit 0 instead of going
        // round the corners, which would draw it there and back.
        if (face.numVertex == 2) {
            if (bits & 1)
                emit(face.index[0], face.index[1], select);
            else if (selectOnly)
                continue;
            else
                emit(face.index[0], face.index[1], wire);
            done[i] = 1;
            continue;
        }
        for (int k = 0; k < face.numVertex; ++k) {
            const MEdgeLink& link = face.edgeLink[k];
            const int nb = link.face >= 0 && link.face < faceCount ? link.face : -1;
            // Only faces that got through the checks above are marked done, so an edge shared with
            // a hidden or culled neighbour is still drawn from this side.
            if (nb >= 0 && done[nb])
                continue;
            // The edge counts as selected if either face has it selected, because the neighbour
            // will skip it once this face is done.
            const bool selected = (bits & (1u << k)) || (selection && nb >= 0 && link.edge >= 0 && link.edge < 4 &&
                                                         (selection[nb] & (1u << link.edge)));
            if (!selected && selectOnly)
                continue;
            D3DCOLOR color = selected ? select : wire;
            // An edge fades only if no face on it looks to the front; an outline edge between a
            // front and a back face keeps full strength.
            if (backFade && !front(i) && (nb < 0 || !front(nb)))
                color = (color & 0x00FFFFFFu) | fadedAlpha;
            emit(face.index[k], face.index[(k + 1) % face.numVertex], color);
        }
        done[i] = 1;
    }
    batch.Flush();
    device->SetRenderState(D3DRS_ZFUNC, saved);
    LineProjection(false);
    BlendOffIfOn();
}

// Draws the vertices as points through the same batch and vertex layout as the lines. The facing
// data is needed only for front-only drawing, since points are not faded.
void RenderPoint(MObject* object, int objectIndex, int flags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DDevice9* device = info.device;
    if (object->vertexSlots <= 0)
        return;
    const bool frontOnly = (flags & kDrawFrontOnly) != 0;
    if (frontOnly && !EnsureObjectProjection(object, info.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendD3D9] RenderPoint : not enough memory.", 0);
        return;
    }
    ClearTextures();
    BlendOffIfOn();
    if (flags & kDrawOverwriteFace)
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    LineProjection(true);
    D3DCOLOR wire, select;
    LineColors(object, objectIndex, flags, wire, select);
    // Render states are passed as DWORDs, so the float size goes in as its bit pattern, not as a
    // converted integer.
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(gIniInfo.PointSize * 2.0f));
    const int capacity = std::min({6 * object->vertexSlots + 6, info.paintBox->FMaxPrimitiveCount, 16384});
    RenderD3D9VertexBuffer& batch = info.vertexBuffer;
    batch.Begin(D3DPT_POINTLIST, capacity);
    uint8_t* base = batch.Lock(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    const bool selectOnly = (flags & kDrawSelectOnly) != 0;
    const MGeometry* g = frontOnly ? object->GetCurrentGeometry() : nullptr;
    const MVertex* v = object->vertices.GetItems();
    for (int i = 0; base && i < object->vertexSlots; ++i) {
        if (v[i].refCount == 0 || v[i].hidden)
            continue;
        if (g && !(g->vertexFlags[i] & MGEOM_VERTEX_FRONT))
            continue;
        // Each point takes one vertex, so the batch is flushed only when it is completely full.
        if (batch.vertexCount >= capacity && !(base = batch.FlushAndLock()))
            break;
        const bool selected = (v[i].select & 1) != 0;
        if (!selected && selectOnly)
            continue;
        PutLineVertex(base + size_t(batch.vertexCount) * 16, v[i].pos, selected ? select : wire);
        ++batch.vertexCount;
    }
    batch.Flush();
    LineProjection(false);
    // Unlike RenderLine, this puts back a fixed LESSEQUAL and not a value read beforehand.
    if (flags & kDrawOverwriteFace)
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

} // namespace RendD3D9
