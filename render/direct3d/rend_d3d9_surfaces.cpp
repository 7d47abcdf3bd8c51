// Surfaces in the Direct3D 9 renderer: an object's polygons, its B-spline
// patch surface and its Catmull-Clark surface in face order, the material
// changed only when the face's material index changes; then the selected
// faces translucent over them; and the metaballs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/debug_print.h"
#include "model/blob.h"
#include "model/blob_polygonizer.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/subdiv_face.h"
#include "model/subdiv_object.h"
#include "model/uv_projection.h"
#include "platform/debug_output.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "render/draw_flags.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendD3D9 {

namespace {

constexpr int kNoMaterial = static_cast<int>(0x80000000u);

// A zero vector comes back unchanged, so a triangle without area gets a zero normal and not a
// division by zero.
MPoint Normalised(const MPoint& n)
{
    const float sq = n.x * n.x + n.y * n.y + n.z * n.z;
    return sq > 0.0f ? n / std::sqrt(sq) : n;
}

MPoint Cross(const MPoint& a, const MPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// normalise((V1 - V2) x (V0 - V1)).
MPoint TriangleNormal(const MPoint& v0, const MPoint& v1, const MPoint& v2)
{
    // The order of the corners sets the side: (0,0,0), (1,0,0), (0,1,0) gives (1,-1,0) x (-1,0,0)
    // = (0,0,-1). Swapping two corners turns the normal round.
    return Normalised(Cross(v1 - v2, v0 - v1));
}

// The surface pass of one object: states, the batch, the material of each
// face and the vertices written at the batch's count.
class SurfaceWriter {
public:
    explicit SurfaceWriter(int flags) : flags_(flags)
    {
        RenderD3D9Info& info = gRenderD3D9Info;
        IDirect3DDevice9* device = info.device;
        // End puts this value back, so a pass that has constructed a writer must reach End even
        // when its face loop breaks off.
        device->GetRenderState(D3DRS_ZFUNC, &savedZFunc_);
        device->SetRenderState(D3DRS_ZFUNC, (flags & kDrawFaceNoDepth) ? D3DCMP_ALWAYS : D3DCMP_LESS);
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        ClearTextures();
        // Counted in vertices: a device limit of 500 primitives gives 1500, and a large limit is
        // held at 2048.
        capacity_ = std::min(3 * info.paintBox->FMaxPrimitiveCount, 2048);
        info.vertexBuffer.Begin(D3DPT_TRIANGLELIST, capacity_);
    }

    // The face's material current and the batch locked; false (with the
    // debugger line) when the batch cannot be locked.
    bool Material(int index)
    {
        RenderD3D9Info& info = gRenderD3D9Info;
        RenderD3D9VertexBuffer& batch = info.vertexBuffer;
        if (index != current_) {
            current_ = index;
            MDocument* doc = info.document;
            // Negative indices count down from -1 through the temporary materials. With two of
            // them, -1, -2 and -3 are valid, while -4 falls back to material -1 below.
            const bool valid = index >= 0 ? doc->isValidMaterial(index) : index >= -1 - doc->tempMaterials.GetCount();
            material_ = valid ? doc->getMaterial(index, true) : nullptr;
            if (!material_)
                material_ = doc->getMaterial(-1, true);
            SetMaterial(material_, flags_);
            if (flags_ & kDrawPrecise)
                SetTransparency(material_);
        }
        if (!batch.locked) {
            // The format is chosen only when the batch is locked, because all vertices in a locked
            // batch share one stride. Put writes eight floats when textured_ is set and six
            // otherwise, so the flag and the format must change together.
            textured_ = info.boundTexture[0] != nullptr;
            if (!batch.Lock(textured_ ? 0x112 : 0x012)) {
                OutputDebugStringW(L"failed to begin()");
                return false;
            }
        }
        return true;
    }
    // Room for two triangles; false (with the debugger line) when the batch
    // cannot be locked again.
    bool Room()
    {
        RenderD3D9VertexBuffer& batch = gRenderD3D9Info.vertexBuffer;
        // With a capacity of 2048 the batch is flushed once it holds more than 2042 vertices, so
        // six more always fit. An unlocked batch passes, which lets Room be called before
        // Material.
        if (capacity_ - 6 < batch.vertexCount && batch.locked && !batch.FlushAndLock()) {
            OutputDebugStringW(L"failed to flush()");
            return false;
        }
        return true;
    }
    // Makes no check of its own: the batch must be locked by Material, and Room must have been
    // asked at least once for every six vertices.
    void Put(const MPoint& p, const MPoint& n, float u, float v)
    {
        RenderD3D9VertexBuffer& batch = gRenderD3D9Info.vertexBuffer;
        float* out = reinterpret_cast<float*>(batch.writePointer + size_t(batch.vertexCount) * batch.stride);
        out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = n.x, out[4] = n.y, out[5] = n.z;
        // The shader samples only finite coordinates: one that is not (a
        // damaged UV) samples where 0 does, as in the other renderers.
        if (textured_)
            out[6] = std::isfinite(u) ? u : 0.0f, out[7] = std::isfinite(v) ? v : 0.0f;
        ++batch.vertexCount;
    }
    bool Textured() const { return textured_; }
    // Meaningful only after a call of Material.
    const MMaterial* CurrentMaterial() const { return material_; }

    // Flush, the selected faces, and the depth comparison back.
    void End(MObject* object, int selected, bool leaveBlend)
    {
        RenderD3D9Info& info = gRenderD3D9Info;
        // The surface must be drawn before the overlay, which locks the same batch with a
        // different vertex format.
        info.vertexBuffer.Flush();
        if (!gIniInfo.FaceLineSelect && selected > 0)
            Overlay(object, leaveBlend);
        info.device->SetRenderState(D3DRS_ZFUNC, savedZFunc_);
    }

private:
    // Draws the object's own selected faces from its vertices, also after the patch and
    // subdivision passes, whose surface points are not used here. Lighting stays off afterwards;
    // the next SurfaceWriter turns it on again.
    void Overlay(MObject* object, bool leaveBlend)
    {
        RenderD3D9Info& info = gRenderD3D9Info;
        IDirect3DDevice9* device = info.device;
        // Flat selected faces lie at the very depth just drawn, so a strict comparison would
        // reject them.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        info.alphaBlendOn = true;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        if ((flags_ & kDrawPrecise) && info.paintBox->FShaderEnabled)
            SetShaderConstants(info.paintBox->FindShader(6, true), info.paintBox->FindShader(7, true),
                               SelectionMaterial(), 0.0f, 0.0f, 0.0f, 0.0f, flags_);
        else
            NoShaders();
        if (flags_ & kDrawTexture)
            SetMaterialTextures(nullptr, flags_);
        RenderD3D9VertexBuffer& batch = info.vertexBuffer;
        uint8_t* base = batch.Lock(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        float rgb[3];
        object->GetSelectColor(rgb);
        // The top byte is the alpha and is replaced by 0x80, about half: 0xFFFF0000 becomes
        // 0x80FF0000.
        const D3DCOLOR color = (ArgbOf(rgb, 1.0f) & 0x00FFFFFFu) | 0x80000000u;
        const MVertex* v = object->vertices.GetItems();
        const MFace* faces = object->faces.GetItems();
        // A failed lock leaves base null, which skips the loop.
        for (int i = 0; base && i < object->faceSlots; ++i) {
            const MFace& face = faces[i];
            if (face.hidden || face.numVertex <= 2 || !(face.select & 1) ||
                !FaceCornersValid(face, object->vertexSlots))
                continue;
            // The batch may be at another address after it is locked again, so base has to be
            // taken anew.
            if (capacity_ - 6 < batch.vertexCount && !(base = batch.FlushAndLock()))
                break;
            // A fan from corner 0: a quad gives 0-1-2 and 0-2-3.
            for (int k = 2; k < face.numVertex; ++k)
                for (int c : {0, k - 1, k}) {
                    const MPoint& p = v[face.index[c]].pos;
                    // Twelve bytes of position and four of colour make the 16-byte vertex.
                    uint8_t* at = base + size_t(batch.vertexCount++) * 16;
                    const float xyz[3] = {p.x, p.y, p.z};
                    std::memcpy(at, xyz, 12);
                    std::memcpy(at + 12, &color, 4);
                }
        }
        batch.Flush();
        // The device state and alphaBlendOn are switched off together so that the flag stays true
        // to the device.
        if (!leaveBlend) {
            info.alphaBlendOn = false;
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        }
    }

    int flags_;
    int capacity_ = 0;
    // The lowest int serves as "none yet", so the first face with any real index goes through
    // SetMaterial.
    int current_ = kNoMaterial;
    const MMaterial* material_ = nullptr;
    bool textured_ = false;
    // Stays at this default if the device does not report its state.
    DWORD savedZFunc_ = D3DCMP_LESSEQUAL;
};

} // namespace

void RenderObjectFlat(MObject* object, int flags)
{
    // The smooth normals bring the face normals up to date first: a second
    // pass over the faces would find the same.
    const bool smooth = (flags & kDrawSmooth) && object->shading == 1;
    // Normals are settled before the writer exists, so a failure returns with no render state
    // changed.
    if (!(smooth ? object->UpdateGouraudNormal() : object->UpdateFaceNormal(nullptr))) {
        DebugPrint(object->faceNormalsValid ? L"[RendD3D] RenderObjectFlat: Cannot calculate gouraud normal vectors."
                                            : L"[RendD3D] RenderObjectFlat: Cannot calculate flat normal vectors.",
                   1);
        return;
    }
    SurfaceWriter writer(flags);
    const MFace* faces = object->faces.GetItems();
    const MVertex* v = object->vertices.GetItems();
    const MPoint* normals = object->faceNormals.GetItems();
    const MFaceNormal* corners = smooth ? object->cornerNormals.GetItems() : nullptr;
    int selected = 0;
    for (int i = 0; i < object->faceSlots; ++i) {
        const MFace& face = faces[i];
        // Only triangles and quads are drawn, which keeps each face within the six vertices Room
        // provides. The corner check comes before any vertex is read by index.
        if (face.hidden || face.numVertex < 3 || face.numVertex > 4 || !FaceCornersValid(face, object->vertexSlots))
            continue;
        // Break and not return, so that End still flushes what was written and restores the depth
        // comparison.
        if (!writer.Material(face.material))
            break;
        if (!writer.Room())
            break;
        if (face.select & 1)
            ++selected;
        // Corner normals are looked up by face slot and corner, face normals by face slot alone;
        // corners is null unless smooth is set.
        for (int k = 2; k < face.numVertex; ++k)
            for (int c : {0, k - 1, k})
                writer.Put(v[face.index[c]].pos, smooth ? corners[i].normal[c] : normals[i], face.uv[c].u,
                           face.uv[c].v);
    }
    writer.End(object, selected, false);
}

void RenderObjectPatch(MObject* object, int flags)
{
    MPatch patch(object);
    if (!object->SetPatch(&patch))
        return;
    const int n = patch.segment;
    if (n <= 0)
        return;
    const float step = 1.0f / static_cast<float>(n);
    SurfaceWriter writer(flags);
    const MFace* faces = object->faces.GetItems();
    // Block f belongs to face f, so the loop stops at the shorter of the two arrays.
    const int blocks = std::min(patch.count, object->faceSlots);
    // Points in a row of the grid, for triangular faces too: point (l, o) is at l * a + o, so with
    // n = 4 point (2, 1) is P[11].
    const int a = n + 1;
    int selected = 0;
    for (int f = 0; f < blocks; ++f) {
        const MFace& face = faces[f];
        const MPoint* P = patch.blocks[f];
        if (face.hidden || !P || (face.numVertex != 3 && face.numVertex != 4))
            continue;
        if (!writer.Material(face.material))
            break;
        if (face.select & 1)
            ++selected;
        const MMaterial* material = writer.CurrentMaterial();
        const bool projected = (flags & kDrawTexture) && material->projectionType != 0;
        const MCoordinate* c = face.uv;
        // Blends the face's corner coordinates at grid point (l, o). On a triangle l leads to
        // corner 1 and o to corner 2: with n = 4, l = 1, o = 2 the weights are 0.25, 0.25 and 0.5.
        // On a quad o leads to corner 1 and l to corner 3, and the same point weighs corners 0 to
        // 3 by 0.375, 0.375, 0.125 and 0.125.
        const auto faceUV = [&](int l, int o, float uv[2]) {
            const float m = static_cast<float>(l) * step, t = static_cast<float>(o) * step;
            if (face.numVertex == 3) {
                uv[0] = c[0].u * (1 - t - m) + c[1].u * m + c[2].u * t;
                uv[1] = c[0].v * (1 - t - m) + c[1].v * m + c[2].v * t;
            } else {
                uv[0] = ((1 - t) * c[0].u + t * c[1].u) * (1 - m) + m * ((1 - t) * c[3].u + t * c[2].u);
                uv[1] = ((1 - t) * c[0].v + t * c[1].v) * (1 - m) + m * ((1 - t) * c[3].v + t * c[2].v);
            }
        };
        // One triangle of grid points with one normal; projected UVs carry
        // the first vertex's result to the others across a seam.
        const auto triangle = [&](const int (&l)[3], const int (&o)[3], const MPoint& normal) {
            float first[2] = {0.0f, 0.0f};
            for (int k = 0; k < 3; ++k) {
                const MPoint& p = P[l[k] * a + o[k]];
                float uv[2] = {0.0f, 0.0f};
                if (writer.Textured()) {
                    if (projected)
                        ProjectMaterialUV(&p, uv, k == 0 ? nullptr : first, material);
                    else
                        faceUV(l[k], o[k], uv);
                    if (k == 0)
                        first[0] = uv[0], first[1] = uv[1];
                }
                writer.Put(p, normal, uv[0], uv[1]);
            }
        };
        for (int l = 0; l < n; ++l) {
            // A triangle's rows shorten by one cell each. With n = 4 they hold 7, 5, 3 and 1
            // triangles, n * n = 16 in all.
            const int columns = face.numVertex == 3 ? n - l : n;
            bool rowOk = true;
            for (int o = 0; o < columns && rowOk; ++o) {
                // Asked once for each cell, since a cell gives at most two triangles, or six
                // vertices.
                if (!writer.Room()) {
                    rowOk = false;
                    break;
                }
                if (face.numVertex == 3) {
                    const MPoint& p0 = P[l * a + o];
                    const MPoint& p1 = P[(l + 1) * a + o];
                    const MPoint& p2 = P[l * a + o + 1];
                    triangle({l, l + 1, l}, {o, o, o + 1}, TriangleNormal(p0, p1, p2));
                    // The last cell of a row touches the slanted edge and has no second triangle;
                    // its far corner would lie outside the face.
                    if (o != n - l - 1) {
                        const MPoint& q1 = P[(l + 1) * a + o + 1];
                        triangle({l + 1, l + 1, l}, {o, o + 1, o + 1}, TriangleNormal(p1, q1, p2));
                    }
                } else {
                    // Both halves of a quad cell share the normal of three of its corners, so a
                    // bent cell is still shaded as one flat piece. The cell is split from (l, o)
                    // to (l + 1, o + 1).
                    const MPoint normal =
                        TriangleNormal(P[l * a + o], P[l * a + o + 1], P[(l + 1) * a + o]);
                    triangle({l, l, l + 1}, {o, o + 1, o + 1}, normal);
                    triangle({l, l + 1, l + 1}, {o, o + 1, o}, normal);
                }
            }
        }
    }
    writer.End(object, selected, false);
}

void RenderCCSPatch(MObject* object, MSubdivObject* level, int flags)
{
    if (level->faceCount <= 0)
        return;
    const bool smooth = (flags & kDrawSmooth) && object->shading == 1;
    // Only the normals that will be read are computed, and just one of the two arrays below is not
    // null.
    if (!(smooth ? level->UpdateGouraudNormal(object) : level->UpdateFaceNormal())) {
        DebugPrint(L"[RendD3D9] RenderCCSPatch: not enough memory.\n", 1);
        return;
    }
    SurfaceWriter writer(flags);
    const MFace* objectFaces = object->faces.GetItems();
    MSubdivFace* faces = level->faces.GetItems();
    const MPoint* P = level->points.GetItems();
    const MFaceNormal* corners = smooth ? level->cornerNormals.GetItems() : nullptr;
    const MPoint* normals = smooth ? nullptr : level->faceNormals.GetItems();
    int selected = 0;
    for (int i = 0; i < level->faceCount; ++i) {
        MSubdivFace& face = faces[i];
        // Visibility, material and selection come from the object's face that this piece was
        // divided from, so its index is checked before it is used.
        if (face.sourceFace < 0 || face.sourceFace >= object->faceSlots || objectFaces[face.sourceFace].hidden)
            continue;
        bool inRange = true;
        // Pieces are drawn as quads, so all four indices must lie among the level's points.
        for (int k = 0; k < 4; ++k)
            inRange = inRange && face.index[k] >= 0 && face.index[k] < level->pointCount;
        if (!inRange)
            continue;
        // Material comes last so that the batch is locked when Put writes to it.
        if (!writer.Room() || !writer.Material(objectFaces[face.sourceFace].material))
            break;
        // Counts pieces and not object faces, which does no harm, as End only asks whether there
        // are any.
        if (objectFaces[face.sourceFace].select & 1)
            ++selected;
        // Has to come before the loop that reads face.uv.
        if (writer.Textured() && writer.CurrentMaterial()->projectionType != 0)
            ApplyMaterialProjectionSubdiv(level, &face, writer.CurrentMaterial());
        for (int k : {0, 1, 2, 0, 2, 3})
            writer.Put(P[face.index[k]], smooth ? corners[i].normal[k] : normals[i], face.uv[k].u, face.uv[k].v);
    }
    // Here an overlay leaves blending on, unlike in the other two passes.
    writer.End(object, selected, true);
}

void RenderBlobs(int drawFlags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    MBlobObject* blobs = info.document->blobs;
    if (!blobs || blobs->CountSlots() == 0)
        return;
    IDirect3DDevice9* device = info.device;
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    ClearTextures();
    SetMaterial(BlobMaterial(), drawFlags & ~kDrawPrecise);
    const auto proxies = [&](int flags) {
        for (int i = 0; i < blobs->CountSlots(); ++i)
            if (MBlob* blob = blobs->GetBlob(i)) {
                // The proxy is built before it is tested, and a blob that still has none is
                // skipped.
                blob->BuildProxy();
                if (blob->proxy)
                    RenderObject(blob->proxy, -1, flags);
            }
    };
    if (drawFlags & kDrawSimpleBlob) {
        proxies(drawFlags);
    } else if (drawFlags & kDrawFace) {
        // Working room for 64 triangles; the vector must outlive the Polygonize call, which is
        // given its address.
        std::vector<MBlobTriangle> work(64);
        blobs->Polygonize(static_cast<float>(gIniInfo.BlobGrid), work.data(), 64, BlobTriangleCallback, &info);
        // The polygonized surface already shows the faces, so the proxies add only what the
        // remaining flags ask for.
        proxies(drawFlags & ~(kDrawVertex | kDrawFace));
    } else {
        // Without faces to draw, the surface is made as an ordinary object so that RenderObject
        // can handle the other flags. It is freed on leaving this branch.
        std::unique_ptr<MObject> surface(blobs->CreateObject(static_cast<float>(gIniInfo.BlobGrid)));
        if (!surface)
            return;
        surface->colorValid = 1;
        SettingColorToFloat(gIniInfo.ColorBlobPlus, surface->color);
        surface->SetCurrentView(info.document->currentView);
        RenderObject(surface.get(), -1, drawFlags & ~kDrawVertex);
    }
}

void DrawBlobTriangles(const float* triangles, int count)
{
    RenderD3D9VertexBuffer& batch = gRenderD3D9Info.vertexBuffer;
    // Begins and flushes a batch of its own on each call, so no other pass may have one open while
    // triangles arrive.
    batch.Begin(D3DPT_TRIANGLELIST, 2048);
    uint8_t* base = batch.Lock(0x012);
    for (int t = 0; base && t < count; ++t) {
        // Nine floats a triangle: triangle 2 starts at float 18.
        const float* f = triangles + size_t(t) * 9;
        const MPoint p[3] = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}};
        const MPoint n = TriangleNormal(p[0], p[1], p[2]);
        // Three vertices must still fit in 2048. The batch fills with 682 triangles, 2046
        // vertices, and is flushed before the next one.
        if (batch.vertexCount > 2045 && !(base = batch.FlushAndLock()))
            break;
        for (const MPoint& q : p) {
            // Six floats, position and then normal, make the 24-byte vertex; all three corners
            // share the triangle's normal.
            float* out = reinterpret_cast<float*>(base + size_t(batch.vertexCount++) * 24);
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = n.x, out[4] = n.y, out[5] = n.z;
        }
    }
    batch.Flush();
}

void BlobTriangleCallback(MBlobTriangle* triangles, int count, void*)
{
    // The cast below walks the array as plain floats, which works only while a triangle is exactly
    // nine floats without padding.
    static_assert(sizeof(MBlobTriangle) == 9 * sizeof(float));
    DrawBlobTriangles(reinterpret_cast<const float*>(triangles), count);
}

} // namespace RendD3D9
