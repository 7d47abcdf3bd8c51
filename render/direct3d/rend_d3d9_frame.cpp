// The Direct3D 9 frame: its set-up and states, the grid, the axes and the
// order of the passes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "render/direct3d/rend_d3d9_replay.h"
#include "render/draw_flags.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

// The state the passes share. Render fills in its device, scene and matrices anew for each frame,
// so helpers that read it must run after that.
RenderD3D9Info gRenderD3D9Info;

namespace RendD3D9 {

namespace {

MMaterial gBlobMaterial;
MMaterial gSelectionMaterial;

// Scales x and y from pixels to the clip range of -1 to 1. At a width of 800 the factor is 0.0025,
// so 400 pixels from the centre land on 1.
void ClipProjection(const MScene* scene, ZRMatrix& out)
{
    scene->GetProjMatrix(out);
    out.m[0] *= 2.0f / static_cast<float>(scene->width);
    out.m[5] *= 2.0f / static_cast<float>(scene->height);
}

// With row vectors the product applies a first, then b. The result is written while the inputs are
// still being read, so out must be neither a nor b.
void Multiply(const ZRMatrix& a, const ZRMatrix& b, ZRMatrix& out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k)
                v += a.m[r * 4 + k] * b.m[k * 4 + c];
            out.m[r * 4 + c] = v;
        }
}

uint32_t ColorByte(float v)
{
    const float scaled = std::nearbyint(v * 255.0f);
    if (scaled >= 255.0f)
        return 255;
    return scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0;
}

// The object as drawn this frame: its mirror and lathe copy stands in for
// its faces, then the object itself shows what is left.
void DrawDocumentObject(MObject* object, int index, int frameFlags)
{
    MDocument* doc = gRenderD3D9Info.document;
    int f = FrameObjectFlags(frameFlags, index, doc->currentObject);
    if (f & kDrawFace) {
        // Bit 2 asks for the mirror and bit 4 for the lathe, so an object with both has mode 6.
        // The simple-display flags leave the matching bit out.
        int mode = 0;
        if (object->mirrorType != 0 && !(f & kDrawSimpleMirror))
            mode |= 2;
        if (object->latheType != 0 && !(f & kDrawSimpleLathe))
            mode |= 4;
        if (mode) {
            MObject* copy = nullptr;
            std::unique_ptr<MObject> owned;
            // A mirror alone uses the companion obtained from the object, which is not freed here.
            // A lathe, with or without a mirror, works on a clone that is freed on return.
            if (mode == 2) {
                copy = object->GetMirrorCompanion();
            } else {
                owned.reset(object->Clone());
                if (owned && owned->RebuildFaceLists()) {
                    // The mirror comes first, so the lathe works on the mirrored shape.
                    if (mode & 2)
                        owned->Mirroring();
                    owned->Lathe();
                    owned->SetCurrentView(object->currentView);
                    copy = owned.get();
                }
            }
            if (copy) {
                // The copy draws faces only. Clearing the face flag then keeps the object below
                // from drawing its own faces a second time, while its vertices and edges still
                // show. Without a copy the flag stays and the plain faces are drawn.
                RenderObject(copy, index, f & ~(kDrawVertex | kDrawEdge));
                f &= ~kDrawFace;
            } else {
                DebugPrint(L"[RendD3D9] Render: not enough memory for mirror or lathe.", 0);
            }
        }
    }
    RenderObject(object, index, f);
}

// The object drawn, or replayed when its inputs are those of the last frame.
void RenderDocumentObject(RendD3D9Replay& replay, MObject* object, int index, int frameFlags)
{
    if (object->liveVertexCount == 0)
        return;
    replay.Pass(object, index, frameFlags, [&] { DrawDocumentObject(object, index, frameFlags); });
}

} // namespace

D3DMATRIX ToD3D(const ZRMatrix& m)
{
    D3DMATRIX out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = m.m[i];
    return out;
}

// Alpha goes in the top byte: red 1, green 0.5 and blue 0 with alpha 1 give 0xFFFF8000.
D3DCOLOR ArgbOf(const float rgb[3], float alpha)
{
    return ColorByte(alpha) << 24 | ColorByte(rgb[0]) << 16 | ColorByte(rgb[1]) << 8 | ColorByte(rgb[2]);
}

// Settings keep red in the lowest byte, so red and blue change places and alpha becomes full:
// 0x00112233 gives 0xFF332211. The setting's own top byte is ignored.
D3DCOLOR ArgbOfSetting(uint32_t bgr)
{
    return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// With both shaders null the device draws through its fixed-function pipeline, which uses the
// transforms, lights and texture stages set for the frame.
void NoShaders()
{
    gRenderD3D9Info.device->SetVertexShader(nullptr);
    gRenderD3D9Info.device->SetPixelShader(nullptr);
}

void Render(D3D9BoxDevice* box, MDocument* doc, int drawFlags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    box->BeginPaint();
    // BeginPaint has already run, so this early way out needs its own EndPaint.
    if (!box->FDevice || !doc || !doc->currentScene) {
        box->EndPaint();
        return;
    }
    IDirect3DDevice9* device = box->FDevice;
    MScene* scene = doc->currentScene;
    info.paintBox = box;
    info.device = device;
    info.vertexBuffer.device = device;
    info.document = doc;
    info.scene = scene;
    info.halfWidth = static_cast<float>(scene->width) * 0.5f;
    info.halfHeight = static_cast<float>(scene->height) * 0.5f;
    info.screenMatrix.SetIdentity();
    info.screenMatrix.m[0] = 2.0f / static_cast<float>(scene->width);
    // The minus sign turns y over, because pixel rows count downwards and clip space counts
    // upwards.
    info.screenMatrix.m[5] = -2.0f / static_cast<float>(scene->height);
    // The record of bound textures starts empty and the device's two stages are cleared to match
    // below; the two must agree.
    info.boundTexture[0] = info.boundTexture[1] = nullptr;
    info.drawFlags = drawFlags;

    SetupFrameStates(box, doc, drawFlags);

    ClipProjection(scene, info.projection);
    const D3DMATRIX projection = ToD3D(info.projection);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // A render state is a DWORD, so the float goes over as its bit pattern. Positive bias moves
    // depths away from the viewer.
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(7.62939453125e-05f));
    device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(7.62939453125e-05f));
    const float nearZ = scene->nearZ;
    // The projection is built from the scene, so its near distance is changed for this one call
    // and put back at once. A distance of 1 becomes 1.00005, which makes the line projection
    // differ slightly from the one for faces.
    scene->nearZ = nearZ * 1.00005f;
    ClipProjection(scene, info.lineProjection);
    scene->nearZ = nearZ;
    info.worldView = scene->viewMatrix;
    const D3DMATRIX view = ToD3D(info.worldView);
    device->SetTransform(D3DTS_VIEW, &view);
    Multiply(info.worldView, info.projection, info.worldViewProj);

    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    info.alphaBlendOn = false;
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);

    if ((drawFlags & kDrawBackImage) && scene->backImages.GetCount() > 0)
        RenderBackImage(scene);
    RenderGrid(drawFlags);
    if (drawFlags & kDrawAxis) {
        // The axes pass the depth test whatever is already there. The old comparison is saved and
        // put back so that the objects after them are tested as usual.
        device->GetRenderState(D3DRS_ZFUNC, &info.savedZFunc);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        MPoint positions[6], colors[6];
        for (int axis = 0; axis < 3; ++axis) {
            float rgb[3];
            SettingColorToFloat(AxisColor(axis), rgb);
            positions[axis * 2] = {0.0f, 0.0f, 0.0f};
            positions[axis * 2 + 1] = AxisEnd(axis);
            // Both ends of an axis get the same colour, so the line shows no gradient.
            colors[axis * 2] = colors[axis * 2 + 1] = {rgb[0], rgb[1], rgb[2]};
        }
        DrawLineList(positions, colors, 6);
        device->SetRenderState(D3DRS_ZFUNC, info.savedZFunc);
    }
    RenderFaultPoint();
    RendD3D9Replay& replay = box->Replay();
    // BeginFrame and EndFrame enclose the document's objects and run even when no object flag is
    // set, so each frame is opened and closed.
    replay.BeginFrame(box, doc);
    if (drawFlags & (kDrawVertex | kDrawEdge | kDrawFace)) {
        for (int i = 0; i < doc->objectCount; ++i) {
            MObject* object = doc->objects[i];
            if (object && object->visible != 0)
                RenderDocumentObject(replay, object, i, drawFlags);
        }
        RenderBlobs(drawFlags);
    }
    replay.EndFrame();
    // Temporary objects are drawn directly in every frame, outside the replay, and take index -1
    // because they have no place in the document's list.
    for (int k = 0; k < doc->tempObjects.GetCount(); ++k)
        if (MObject* temp = doc->tempObjects[k])
            RenderObject(temp, -1, drawFlags);
    RenderFont();
    DropUnusedTiles();
    // The batch is part of the global state and outlives this frame, so its declaration is given
    // back while the frame's device is still in use.
    info.vertexBuffer.ReleaseDeclaration();
    box->EndPaint();
}

// The scene keeps its light direction relative to the view, but Direct3D wants world space. The
// inverse of the view matrix turns it back, so the light follows the camera.
D3DLIGHT9 FrameLight(const MScene* scene)
{
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    ZRMatrix inverse;
    ZRMatrix::GetRigidInverse(scene->viewMatrix, inverse);
    MPoint direction;
    ZRMatrix::TransformVector(direction, inverse, scene->lightDirView);
    light.Direction = {direction.x, direction.y, direction.z};
    return light;
}

void SetupFrameStates(D3D9BoxDevice* box, MDocument* doc, int)
{
    IDirect3DDevice9* device = box->FDevice;
    if (!device)
        return;
    RenderD3D9Info& info = gRenderD3D9Info;
    MScene* scene = doc->currentScene;
    // Stage 1's coordinate index is read into the shared state, where later passes can find the
    // value the frame began with.
    device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &info.stage1TexCoordIndex);
    const DWORD filter = gIniInfo.Direct3DBilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // Stage 0 multiplies the texture by the current colour, which at the first stage is the lit or
    // vertex colour. Alpha is treated the same way.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, gIniInfo.Direct3DAntiAlias ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The zeroed structure gives a light count of 0 if the query fails, and the loop that switches
    // lights off then does nothing.
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // At most 16 lights are handled: a device with 8 has lights 1 to 7 switched off, leaving only
    // light 0.
    const DWORD lights = caps.MaxActiveLights < 16 ? caps.MaxActiveLights : 16;

    const D3DLIGHT9 light = FrameLight(scene);
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    for (DWORD j = 1; j < lights; ++j)
        device->LightEnable(j, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, ArgbOf(scene->ambientColor, 1.0f));
    // In perspective the direction to the eye differs at each vertex, while in an orthographic
    // view it is the same everywhere.
    device->SetRenderState(D3DRS_LOCALVIEWER, scene->ortho ? FALSE : TRUE);

    // Both materials are set up anew each frame, so they are ready only after this function has
    // run with a device.
    gBlobMaterial.InitDefault();
    gBlobMaterial.shader = MMaterial::kLambert;
    gSelectionMaterial.InitDefault();
    gSelectionMaterial.shader = MMaterial::kConstant;
}

const MMaterial* BlobMaterial()
{
    return &gBlobMaterial;
}

const MMaterial* SelectionMaterial()
{
    return &gSelectionMaterial;
}

void RenderGrid(int drawFlags)
{
    if (!(drawFlags & (kDrawMeshXY | kDrawMeshYZ | kDrawMeshZX)))
        return;
    RenderD3D9Info& info = gRenderD3D9Info;
    ClearTextures();
    info.device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    RenderD3D9VertexBuffer& batch = info.vertexBuffer;
    // A line takes two vertices, hence twice the primitive limit. The cap of 2048 keeps the grid
    // in the batch's inline storage.
    const int capacity = std::min(2 * info.paintBox->FMaxPrimitiveCount, 2048);
    batch.Begin(D3DPT_LINELIST, capacity);
    uint8_t* base = batch.Lock(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    if (!base)
        return;
    const float s = gIniInfo.MeshSize2;
    for (int plane = 0; plane < kGridPlaneCount; ++plane) {
        if (!(drawFlags & GridPlaneFlag(plane)))
            continue;
        const D3DCOLOR color = ArgbOfSetting(GridPlaneColor(plane));
        // One family runs along each of the plane's two directions, from -s to s.
        for (int family = 0; family < 2; ++family) {
            ForEachGridValue(s, gIniInfo.MeshInterval, [&](float u) {
                // Each value adds two lines, at u and -u, so four vertices must fit. With a
                // capacity of 2048, a count of 2044 still has room and 2048 causes a flush. Base
                // is taken again because the count restarts at 0.
                if (batch.vertexCount > capacity - 4 && !(base = batch.FlushAndLock()))
                    return;
                for (float k : {1.0f, -1.0f}) {
                    const MPoint a = family == 0 ? GridPlanePoint(plane, k * u, -s) : GridPlanePoint(plane, -s, k * u);
                    const MPoint b = family == 0 ? GridPlanePoint(plane, k * u, s) : GridPlanePoint(plane, s, k * u);
                    for (const MPoint& p : {a, b}) {
                        // A vertex is 16 bytes, 12 of position and 4 of colour, matching the
                        // stride of the locked format.
                        uint8_t* v = base + size_t(batch.vertexCount) * 16;
                        const float xyz[3] = {p.x, p.y, p.z};
                        std::memcpy(v, xyz, 12);
                        std::memcpy(v + 12, &color, 4);
                        ++batch.vertexCount;
                    }
                }
            });
            // The return inside the lambda leaves only the lambda, so a failed lock has to be
            // tested again here.
            if (!base)
                return;
        }
    }
    // Draws the lines left since the last full batch.
    batch.Flush();
}

// Draws from its own buffer and leaves the shared batch alone. Each vertex has its own colour, and
// lighting and shaders stay off afterwards, so a later pass must set what it needs.
void DrawLineList(const MPoint* positions, const MPoint* colors, int count)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    std::vector<uint8_t> vertices(size_t(count) * 16);
    for (int i = 0; i < count; ++i) {
        const float xyz[3] = {positions[i].x, positions[i].y, positions[i].z};
        const float rgb[3] = {colors[i].x, colors[i].y, colors[i].z};
        const D3DCOLOR color = ArgbOf(rgb, 1.0f);
        std::memcpy(vertices.data() + size_t(i) * 16, xyz, 12);
        std::memcpy(vertices.data() + size_t(i) * 16 + 12, &color, 4);
    }
    info.device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (SUCCEEDED(info.device->CreateVertexDeclaration(D3D9FormatElements(D3DFVF_XYZ | D3DFVF_DIFFUSE), &declaration))) {
        info.device->SetVertexDeclaration(declaration);
        // The local reference is given back at once; the device holds its own while the
        // declaration is set.
        declaration->Release();
    }
    // Two vertices make a line and an odd last one is dropped: 5 vertices give 2 lines.
    if (count >= 2)
        info.device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(count / 2), vertices.data(), 16);
}

} // namespace RendD3D9
