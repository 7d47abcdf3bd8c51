// Metaballs in the OpenGL renderer: the iso-surface streamed in batches of
// triangles, the blobs' proxy meshes, or the surface as a temporary object.
#include <cmath>
#include <memory>
#include <vector>

#include "model/blob.h"
#include "model/blob_polygonizer.h"
#include "model/document.h"
#include "model/object.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendGLTL {

namespace {

// Empty slots are skipped, and BuildProxy may leave no proxy to draw.
void RenderProxies(MBlobObject* blobs, int flags)
{
    for (int i = 0; i < blobs->CountSlots(); ++i) {
        MBlob* blob = blobs->GetBlob(i);
        if (!blob)
            continue;
        blob->BuildProxy();
        if (blob->proxy)
            RendGL::RenderObject(blob->proxy, -1, flags);
    }
}

} // namespace

// Simple drawing wins over faces when both flags are set; with neither, the surface becomes a
// temporary object.
void RenderBlobs(int drawFlags)
{
    MBlobObject* blobs = gRenderGLInfo.document->blobs;
    if (!blobs)
        return;
    if (drawFlags & kDrawSimpleBlob) {
        RenderProxies(blobs, drawFlags);
    } else if (drawFlags & kDrawFace) {
        SetBlobMaterial();
        std::vector<MBlobTriangle> batch(64);
        // The count of 64 must match the size of batch, the buffer handed over for the triangles.
        // The last argument comes back as the callback's user pointer.
        blobs->Polygonize(static_cast<float>(gIniInfo.BlobGrid), batch.data(), 64, BlobTriangleCallback,
                          &gRenderGLInfo);
        // The surface has supplied the faces, so the proxies add only what the remaining flags ask
        // for.
        RenderProxies(blobs, drawFlags & ~(kDrawVertex | kDrawFace));
    } else {
        std::unique_ptr<MObject> surface(blobs->CreateObject(static_cast<float>(gIniInfo.BlobGrid)));
        if (!surface)
            return;
        surface->colorValid = 1;
        SettingColorToFloat(gIniInfo.ColorBlobPlus, surface->color);
        surface->SetCurrentView(gRenderGLInfo.document->currentView);
        // The unique_ptr frees the surface on return, so nothing may keep a pointer to it.
        RendGL::RenderObject(surface.get(), -1, drawFlags & ~kDrawVertex);
    }
}

void SetBlobMaterial()
{
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = GL();
    constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    constexpr float kGrey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    gl.glDisable(GL_TEXTURE_2D);
    // Kept in step with the glDisable above, so the record matches the real state.
    info.textureOn = false;
    gl.glEnable(GL_LIGHTING);
    info.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kGrey);
    info.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
    if (info.drawFlags & kDrawPrecise) {
        info.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kBlack);
        info.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
    }
}

void BlobTriangleCallback(MBlobTriangle* triangles, int count, void* user)
{
    const RenderGLInfo& info = *static_cast<const RenderGLInfo*>(user);
    info.lib->gl.glBegin(GL_TRIANGLES);
    for (int t = 0; t < count; ++t) {
        const MPoint& a = triangles[t].p[0];
        const MPoint& b = triangles[t].p[1];
        const MPoint& c = triangles[t].p[2];
        // The normal is the cross product of (b - c) and (a - b). For a (0,0,0), b (1,0,0), c
        // (0,1,0) these are (1,-1,0) and (-1,0,0), giving (0,0,-1): it points to the side from
        // which the corners run clockwise.
        const MPoint u = b - c;
        const MPoint w = a - b;
        MPoint n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const float sq = n.x * n.x + n.y * n.y + n.z * n.z;
        // A triangle without area has a zero normal, which is passed on as it is to avoid dividing
        // by zero.
        if (sq > 0.0f)
            n = n / std::sqrt(sq);
        info.glNormal3f(n.x, n.y, n.z);
        info.glVertex3f(a.x, a.y, a.z);
        info.glVertex3f(b.x, b.y, b.z);
        info.glVertex3f(c.x, c.y, c.z);
    }
    info.lib->gl.glEnd();
}

} // namespace RendGLTL
