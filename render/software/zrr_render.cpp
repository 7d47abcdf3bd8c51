/*
 * Draws one frame of a pane: Render puts the document, scene and flags in gRenderInfo, gives the
 * rasterizer its thread runner, depth and buffers, clears them, and then draws back images, grid,
 * axes, objects, blobs, temporary objects and labels before the frame is copied to the target. The
 * drawing functions read gRenderInfo instead of taking the scene as a parameter, so they work
 * inside a Render call. Colour is state of the library too: the line, triangle and bitmap calls
 * here take no colour and use the one set last. Frames must not overlap, as both kinds of state
 * exist once.
 */
#include "render/software/zrr_render.h"

#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "image/dib_stream.h"
#include "image/text_bitmap.h"
#include "model/blob.h"
#include "model/blob_polygonizer.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/software/zrr_render_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendZRR {

RenderZRRInfo gRenderInfo;

namespace {

// The companion surface of a mirror (kind 2) or lathe (kind 4) drawn in
// place of the object's faces: the object's kept mirror companion when it
// has one of that kind, else a clone made for this frame into owned.
MObject* CompanionSurface(MObject* object, int kind, std::unique_ptr<MObject>& owned)
{
    // kind 2 can come with a lathe set, when kDrawSimpleLathe hides it; the kept companion is then
    // passed over for a clone that is mirrored and not lathed.
    if (kind == 2 && object->latheType == 0)
        return object->GetMirrorCompanion();
    owned.reset(object->Clone());
    if (!owned || !owned->RebuildFaceLists()) {
        owned.reset();
        return nullptr;
    }
    // kind is a bit mask, so 6 means both, and the lathe then works on the clone already mirrored.
    if (kind & 2)
        owned->Mirroring();
    if (kind & 4)
        owned->Lathe();
    owned->SetCurrentView(object->currentView);
    return owned.get();
}

// The rasterizer's bands on the program's pool.
void RunOnPool(void*, int32_t count, ZrrTaskFunc task, void* data)
{
    SharedThreadPool().Run(count, [&](int i) { task(data, i); });
}

// Draws one object in up to two passes: the companion surface gives the faces without vertices and
// edges, then the object itself adds its own vertices and edges as far as the flags ask. With
// mirrorType and latheType both set and kDrawSimpleLathe on, kind is 2 and the lathe is left out.
void RenderDocumentObject(MObject* object, int index, int frameFlags)
{
    MDocument* doc = gRenderInfo.document;
    int f = FrameObjectFlags(frameFlags, index, doc->currentObject);
    if (f & kDrawFace) {
        int kind = 0;
        if (object->mirrorType != 0 && !(f & kDrawSimpleMirror))
            kind |= 2;
        if (object->latheType != 0 && !(f & kDrawSimpleLathe))
            kind |= 4;
        if (kind) {
            std::unique_ptr<MObject> owned;
            if (MObject* companion = CompanionSurface(object, kind, owned)) {
                RenderObject(companion, index, f & ~(kDrawVertex | kDrawEdge));
                // Cleared after the companion is drawn and not before, so that a shortage of
                // memory leaves the object its plain faces.
                f &= ~kDrawFace;
            } else {
                DebugPrint(L"[RendZRR] Render: not enough memory for mirror or lathe.", 0);
            }
        }
    }
    RenderObject(object, index, f);
}

} // namespace

void Render(const ZrrBlitTarget* target, MDocument* doc, int drawFlags, int bitsPerPixel)
{
    if (bitsPerPixel == 0)
        bitsPerPixel = gIniInfo.ZRRBpp;
    MScene* scene = doc->currentScene;
    gRenderInfo = {doc, scene, drawFlags};

    zrrSetRunner(RunOnPool, nullptr, SharedThreadPool().ThreadCount());
    zrrSetRenderBpp(bitsPerPixel);
    // Wire and point views go without the depth buffer. The colour depth and this choice are given
    // before zrrInitBuffer makes the buffers.
    zrrZBufferEnable((drawFlags & kDrawFace) ? 1 : 0);
    // A pane of zero size, or no memory for the buffers: nothing to draw and
    // nothing to copy, so the pane keeps its picture.
    if (!zrrInitBuffer(scene->width, scene->height)) {
        // FrameEnd does not exist yet on this path, so the runner is taken back by hand.
        zrrSetRunner(nullptr, nullptr, 0);
        return;
    }
    // However the frame ends, the library lets go of its buffers, of the
    // maps' pixels, which may be freed before the next frame, and of the
    // pool's runner.
    struct FrameEnd {
        ~FrameEnd()
        {
            zrrSetTexture(nullptr, 0, 0, 0);
            zrrSetAlphaMap(nullptr, 0, 0, 0);
            zrrDestroy();
            zrrSetRunner(nullptr, nullptr, 0);
        }
    } frameEnd;
    zrrSetColor(SettingColorToARGB(gIniInfo.PreviewBackColor, 0));
    zrrClear();
    zrrAlphaEnable(1);

    if (drawFlags & kDrawBackImage)
        RenderBackImage(scene);
    RenderGrid(drawFlags);
    if (drawFlags & kDrawAxis) {
        for (int axis = 0; axis < 3; ++axis) {
            float rgb[3];
            SettingColorToFloat(AxisColor(axis), rgb);
            DrawWorldLineColored({0.0f, 0.0f, 0.0f}, AxisEnd(axis), rgb);
        }
    }
    RenderFaultPoint();
    if (drawFlags & (kDrawVertex | kDrawEdge | kDrawFace)) {
        for (int i = 0; i < doc->objectCount; ++i) {
            MObject* object = doc->objects[i];
            if (object && object->visible != 0)
                RenderDocumentObject(object, i, drawFlags);
        }
        RenderBlobs(drawFlags);
    }
    if (drawFlags & kDrawTemp) {
        // Temporary objects have no slot among the document's objects, hence index -1, and they
        // take the frame's flags unchanged.
        for (int k = 0; k < doc->tempObjects.GetCount(); ++k)
            if (MObject* temp = doc->tempObjects[k])
                RenderObject(temp, -1, drawFlags);
        RenderFont();
    }
    zrrRender(target, 0, 0);
}

void RenderBackImage(MScene* scene)
{
    for (int i = 0; i < scene->backImages.GetCount(); ++i) {
        const MBackImage* image = scene->backImages[i];
        if (!image || !image->bitmap || !image->bitmap->HasBits())
            continue;
        const MBoundingBox2& r = image->placement;
        if (r.min.x == r.max.x || r.min.y == r.max.y)
            continue;
        const float corner1[2] = {r.min.x, r.min.y};
        const float corner2[2] = {r.max.x, r.max.y};
        float screen[2];
        int p1[2], p2[2];
        scene->Plane2DToScreenXY(corner1, screen, p1);
        scene->Plane2DToScreenXY(corner2, screen, p2);
        const DibStream* dib = image->bitmap;
        zrrImage2D(p1[0], p1[1], p2[0], p2[1], dib->GetWidth(), dib->GetHeight(), dib->GetBitCount(),
                   dib->GetBits());
    }
}

void RenderGrid(int flags)
{
    for (int plane = 0; plane < kGridPlaneCount; ++plane) {
        if (!(flags & GridPlaneFlag(plane)))
            continue;
        zrrSetColor(SettingColorToARGB(GridPlaneColor(plane), 0xFF));
        ForEachGridLine(plane, gIniInfo.MeshSize2, gIniInfo.MeshInterval,
                        [](const MPoint& a, const MPoint& b) { DrawWorldLine(a, b); });
    }
}

void DrawWorldLine(const MPoint& a, const MPoint& b)
{
    MPoint sa, sb;
    if (gRenderInfo.scene->ClipLineToScreen(a, b, &sa, &sb))
        zrrLine3fg(sa.x, sa.y, sa.z, sb.x, sb.y, sb.z);
}

void DrawWorldLineColored(const MPoint& a, const MPoint& b, const float rgb[3])
{
    zrrSetColorf(rgb[0], rgb[1], rgb[2]);
    DrawWorldLine(a, b);
}

void RenderBlobs(int flags)
{
    MBlobObject* blobs = gRenderInfo.document->blobs;
    if (!blobs || blobs->CountBlob() == 0)
        return;
    // There are three ways to show blobs: the simple view draws their proxies with the full flags;
    // with faces the joined surface goes straight to the rasterizer and the proxies follow without
    // faces and vertices; otherwise the surface is built as a temporary object and drawn without
    // vertices.
    if (flags & kDrawSimpleBlob) {
        for (int i = 0; i < blobs->CountSlots(); ++i) {
            MBlob* blob = blobs->GetBlob(i);
            if (!blob)
                continue;
            blob->BuildProxy();
            if (blob->proxy)
                RenderObject(blob->proxy, -1, flags);
        }
    } else if (flags & kDrawFace) {
        zrrSetColor(0xFFFFFFFF);
        // The surface arrives in portions through this buffer, so its size and the 64 passed to
        // Polygonize must stay equal.
        std::vector<MBlobTriangle> batch(64);
        blobs->Polygonize(static_cast<float>(gIniInfo.BlobGrid), batch.data(), 64, DrawBlobTriangles,
                          &gRenderInfo);
        for (int i = 0; i < blobs->CountSlots(); ++i) {
            MBlob* blob = blobs->GetBlob(i);
            if (!blob)
                continue;
            blob->BuildProxy();
            if (blob->proxy)
                RenderObject(blob->proxy, -1, flags & ~(kDrawVertex | kDrawFace));
        }
    } else {
        std::unique_ptr<MObject> surface(blobs->CreateObject(static_cast<float>(gIniInfo.BlobGrid)));
        if (!surface)
            return;
        surface->colorValid = 1;
        SettingColorToFloat(gIniInfo.ColorBlobPlus, surface->color);
        surface->SetCurrentView(gRenderInfo.document->currentView);
        RenderObject(surface.get(), -1, flags & ~kDrawVertex);
    }
}

// Draws surface triangles flat, lit from the viewer's direction by the view-space normal. A
// triangle with a corner that WorldToScreen refuses is dropped whole, not clipped.
void DrawBlobTriangles(MBlobTriangle* triangles, int count, void*)
{
    const MScene* scene = gRenderInfo.scene;
    for (int t = 0; t < count; ++t) {
        MPoint view[3], screen[3];
        bool visible = true;
        for (int k = 0; k < 3 && visible; ++k)
            visible = scene->WorldToScreen(triangles[t].p[k], &view[k], &screen[k]);
        if (!visible)
            continue;
        const MPoint& v0 = view[0];
        const MPoint& v1 = view[1];
        const MPoint& v2 = view[2];
        // c is the z of the normal before scaling. View points (0,0), (0,1), (1,0) give c = 1 and
        // are drawn; the reverse order gives -1 and is culled.
        const float c = (v1.x - v2.x) * (v0.y - v1.y) - (v1.y - v2.y) * (v0.x - v1.x);
        if (c < 0.0f)
            continue;
        MPoint normal{(v1.y - v2.y) * (v0.z - v1.z) - (v1.z - v2.z) * (v0.y - v1.y),
                      (v1.z - v2.z) * (v0.x - v1.x) - (v1.x - v2.x) * (v0.z - v1.z), c};
        // Zero length comes from corners in one line or one point; c is then 0, which passes the
        // test above, so the division must be guarded.
        const float length = normal.Length();
        if (length > 0.0f)
            normal /= length;
        // Brightness runs from 0.2 edge-on to 1 facing the viewer; normal.z = 0.5 gives 0.6.
        const float k = 0.8f * (normal.z > 0.0f ? normal.z : 0.0f) + 0.2f;
        zrrSetColorf(k, k, k);
        zrrTriangle3fg(screen[0].x, screen[0].y, screen[0].z, screen[1].x, screen[1].y, screen[1].z,
                       screen[2].x, screen[2].y, screen[2].z);
    }
}

void RenderFont()
{
    MDocument* doc = gRenderInfo.document;
    if (doc->stringObjects.GetCount() == 0)
        return;
    std::unique_ptr<MTextBitmap> bitmap = CreateTextBitmap();
    if (!bitmap)
        return;
    zrrSetColor(0);
    const MScene* scene = gRenderInfo.scene;
    for (int i = 0; i < doc->stringObjects.GetCount(); ++i) {
        const MStringObject* label = doc->stringObjects[i];
        if (!label || !bitmap->SetText(label->text))
            continue;
        const int w = bitmap->GetWidth();
        const int h = bitmap->GetHeight();
        if (w <= 0 || h <= 0)
            continue;
        // One bit a pixel, rounded up to whole bytes: w = 10 gives 2.
        const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
        const WorkArray<uint8_t> mask(doc, rowBytes * h);
        if (!mask) {
            DebugPrint(L"[RendZRR] RenderFont: not enough memory.\n", 1);
            return;
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = bitmap->GetRow(y);
            uint8_t* out = mask.get() + rowBytes * y;
            // Source pixels take three bytes, of which the first decides; the mask's lowest bit is
            // the leftmost pixel of its byte, so x = 10 sets bit 2 of byte 1. The mask starts
            // zeroed, so blank pixels need no write.
            for (int x = 0; x < w; ++x)
                if (row[x * 3] != 0)
                    out[x / 8] |= uint8_t(1u << (x % 8));
        }
        int pixel[2];
        LabelPixel(scene->centerX, scene->centerY, label->x, label->y, pixel);
        zrrBitmap1(pixel[0], pixel[1], w, h, mask.get());
    }
}

} // namespace RendZRR
