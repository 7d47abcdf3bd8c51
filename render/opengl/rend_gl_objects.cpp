// The OpenGL object dispatcher and the edge and point passes: each shared
// edge once, faded behind the faces when they are not drawn, in batches of
// 256 faces or points, colours sent only when they change.
#include <memory>
#include <new>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "model/subdiv_object.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/opengl/rend_gl_replay.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendGL {

// Draws one object: its faces as patch, subdivision or flat polygons, then its edges and points.
// The face and wire halves can be called separately, as the replayed document objects do, so each
// derives its own flags and checks for an empty object. Edge and point passes set depth and
// projection through LinePassDepth, and must undo them with Leave so that later faces get the
// normal projection. Both rely on the projected geometry of the object for front and back, and
// send colours through a ColorCache that lives for one pass.
void RenderObject(MObject* object, int objectIndex, int drawFlags)
{
    RenderObjectFaces(object, drawFlags);
    RenderObjectWire(object, objectIndex, drawFlags);
}

void RenderObjectFaces(MObject* object, int drawFlags)
{
    if (object->liveVertexCount == 0)
        return;
    const int f = ObjectDrawFlags(object, drawFlags);
    // Visibility is a set of bits: either bit of 0x0C admits faces, 0x02 edges and 0x01 points.
    if ((f & kDrawFace) && (object->visible & 0x0C)) {
        if (!(f & kDrawSimplePatch) && object->patchType != 0) {
            // Brings the links between faces up to date before the patch is built from them.
            object->UpdateRelation(false);
            if (object->patchType == 3) {
                // The level stays on the object until an edit drops it, so a
                // still picture subdivides once, not every frame.
                if (!object->subdivision)
                    object->subdivision = object->CreateCCSInfo(false);
                if (object->subdivision)
                    RendGLTL::RenderCCSPatch(object, object->subdivision, f);
                else
                    DebugPrint(L"[RendGL] RenderObject: not enough memory for patch.\n", 1);
            } else {
                RendGLTL::RenderObjectPatch(object, f);
            }
        } else {
            // The projection is applied to the object before the flat pass reads its texture
            // coordinates, and is not needed without textures.
            if (f & kDrawTexture)
                object->ApplyMaterialProjection();
            RendGLTL::RenderObjectFlat(object, f);
        }
    }
}

void RenderObjectWire(MObject* object, int objectIndex, int drawFlags)
{
    if (object->liveVertexCount == 0)
        return;
    const int f = ObjectDrawFlags(object, drawFlags);
    if ((f & kDrawEdge) && (object->visible & 0x02)) {
        // RenderObjectLine finds the other face of a shared edge through edgeLink, so the links
        // must be current.
        object->UpdateRelation(false);
        RendGLTL::RenderObjectLine(object, objectIndex, f);
    }
    if ((f & kDrawVertex) && (object->visible & 0x01))
        RendGLTL::RenderObjectPoint(object, objectIndex, f);
}

} // namespace RendGL

namespace RendGLTL {

namespace {

constexpr int kBatch = 256;

bool CornersValid(const MFace& face, int vertexSlots)
{
    // Checked before any vertex is read. The caller must have limited numVertex to the corners a
    // face can hold.
    for (int k = 0; k < face.numVertex; ++k)
        if (face.index[k] < 0 || face.index[k] >= vertexSlots)
            return false;
    return true;
}

// The current colour, sent only when it changes.
class ColorCache {
public:
    void Set(const float rgb[3], float alpha)
    {
        // valid_ makes the first call send, whatever the colour was before the pass. Nothing else
        // may set the GL colour while a cache is in use, or equal colours would be skipped
        // wrongly.
        if (valid_ && rgb[0] == c_[0] && rgb[1] == c_[1] && rgb[2] == c_[2] && alpha == c_[3])
            return;
        valid_ = true;
        c_[0] = rgb[0];
        c_[1] = rgb[1];
        c_[2] = rgb[2];
        c_[3] = alpha;
        if (alpha == 1.0f && !withAlpha_)
            GL().glColor3f(rgb[0], rgb[1], rgb[2]);
        else
            GL().glColor4f(rgb[0], rgb[1], rgb[2], alpha);
    }
    // Edges that may fade send four components.
    explicit ColorCache(bool withAlpha) : withAlpha_(withAlpha) {}

private:
    bool withAlpha_;
    bool valid_ = false;
    float c_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Depth and projection of the edge and point passes; undone by Leave.
struct LinePassDepth {
    GLint saved = GL_LEQUAL;
    bool overwrite;
    bool perspective;

    // Changes GL state at once and has no destructor to undo it, so it is created after the early
    // returns of the passes and Leave is called at their end.
    LinePassDepth(int flags)
        : overwrite((flags & kDrawOverwriteFace) != 0), perspective(!gRenderGLInfo.scene->ortho)
    {
        const GLEntries& gl = GL();
        gl.glGetIntegerv(GL_DEPTH_FUNC, &saved);
        if (overwrite) {
            // Lines drawn over everything need no depth advantage, so the line projection is
            // loaded just for GL_LEQUAL in perspective.
            gl.glDepthFunc(GL_ALWAYS);
        } else {
            gl.glDepthFunc(GL_LEQUAL);
            if (perspective)
                LoadProjection(true);
        }
    }
    void Leave() const
    {
        GL().glDepthFunc(saved);
        // The same condition as in the constructor, so a projection is restored exactly when one
        // was loaded.
        if (!overwrite && perspective)
            LoadProjection(false);
    }
    // Through the replay, which keeps the loads out of its recordings.
    static void LoadProjection(bool line)
    {
        RenderGLInfo& info = gRenderGLInfo;
        if (info.lib->replay) {
            info.lib->replay->LoadProjection(line);
            return;
        }
        const GLEntries& gl = GL();
        if (line) {
            gl.glMatrixMode(GL_PROJECTION);
            gl.glLoadMatrixf(info.lineProjection.m);
        } else {
            // The matrix mode is still GL_PROJECTION from the load of the line projection.
            gl.glLoadMatrixf(info.projection.m);
        }
    }
};

void LineColors(MObject* object, int index, int flags, float line[3], float select[3])
{
    ObjectLineColor(object, flags, index, gRenderGLInfo.document->currentObject, line);
    object->GetSelectColor(select);
}

} // namespace

void RenderObjectLine(MObject* object, int objectIndex, int flags)
{
    RenderGLInfo& info = gRenderGLInfo;
    const bool back = (!(flags & kDrawFace) || (flags & kDrawOverwriteFace)) && !(flags & kDrawFrontOnly);
    const bool frontOnly = (flags & kDrawFrontOnly) != 0;
    if ((frontOnly || back) && !EnsureObjectProjection(object, info.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendGLTL] RenderObjectLine : not enough memory.", 0);
        return;
    }
    const int faceCount = object->faceSlots;
    std::unique_ptr<uint8_t[]> selection;
    // One byte a face, bit k for edge k. If the array cannot be had, edges are drawn as unselected
    // rather than not at all.
    if (objectIndex >= 0) {
        selection.reset(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
        if (selection && !info.document->getSelectLineArray(objectIndex, selection.get(), faceCount,
                                                            gIniInfo.FaceLineSelect ? 7 : 2))
            selection.reset();
    }
    // Marks the faces already handled, so that a shared edge is drawn by the first of its two
    // faces. At least one byte is allocated, even without faces.
    std::unique_ptr<uint8_t[]> done(new (std::nothrow) uint8_t[faceCount > 0 ? faceCount : 1]());
    if (!done) {
        DebugPrint(L"[RendGLTL] RenderObjectLine : not enough memory.", 0);
        return;
    }
    const GLEntries& gl = GL();
    const LinePassDepth depth(flags);
    gl.glDisable(GL_TEXTURE_2D);
    info.textureOn = false;
    if (back) {
        gl.glEnable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
        info.blendOn = true;
    } else if (info.blendOn) {
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
        info.blendOn = false;
    }
    float line[3], select[3];
    LineColors(object, objectIndex, flags, line, select);
    const bool selectOnly = (flags & kDrawSelectOnly) != 0;
    const float backOpacity = gIniInfo.BackLineOpacity;

    // Stays null when front and back do not matter; front then answers false without reading it.
    const MGeometry* g = (frontOnly || back) ? object->GetCurrentGeometry() : nullptr;
    const auto front = [&](int face) { return g && (g->faceFlags[face] & MGEOM_FACE_FRONT) != 0; };
    const MFace* faces = object->faces.GetItems();
    const MVertex* v = object->vertices.GetItems();
    const auto vertex = info.glVertex3f;
    const auto emit = [&](int a, int b) {
        const MPoint& p = v[a].pos;
        const MPoint& q = v[b].pos;
        vertex(p.x, p.y, p.z);
        vertex(q.x, q.y, q.z);
    };
    ColorCache color(true);
    gl.glDisable(GL_LIGHTING);
    gl.glBegin(GL_LINES);
    int batch = 0;
    for (int i = 0; i < faceCount; ++i) {
        const MFace& face = faces[i];
        // The corner count is tested before CornersValid walks the corners.
        if (face.hidden || face.numVertex < 2 || face.numVertex > 4 || !CornersValid(face, object->vertexSlots))
            continue;
        const uint8_t bits = selection ? selection[i] : 0;
        // A face of two corners is a line: bit 0 selects it, and it is neither faded nor dropped
        // for facing away.
        if (face.numVertex == 2) {
            if (bits & 1)
                color.Set(select, 1.0f);
            else if (selectOnly)
                continue;
            else
                color.Set(line, 1.0f);
            emit(face.index[0], face.index[1]);
        } else {
            // Skipped without setting done, so a front-facing neighbour still draws the edge they
            // share.
            if (frontOnly && !front(i))
                continue;
            for (int k = 0; k < face.numVertex; ++k) {
                const MEdgeLink& link = face.edgeLink[k];
                // A link outside the face array counts as no neighbour, as on an open border.
                const int nb = link.face >= 0 && link.face < faceCount ? link.face : -1;
                if (nb >= 0 && done[nb])
                    continue;
                // Selecting the edge from either side is enough: edge 2 of the neighbour is mask 4
                // in the neighbour's byte.
                const bool selected = (bits & (1u << k)) ||
                                      (selection && nb >= 0 && link.edge >= 0 && link.edge < 4 &&
                                       (selection[nb] & (1u << link.edge)));
                // An edge fades when none of its faces is front-facing, so outlines keep full
                // strength. Selected edges fade to the BackLineOpacity setting, others to 0.5.
                const bool backEdge = back && !front(i) && (nb < 0 || !front(nb));
                if (selected)
                    color.Set(select, backEdge ? backOpacity : 1.0f);
                else if (selectOnly)
                    continue;
                else
                    color.Set(line, backEdge ? 0.5f : 1.0f);
                // The modulo closes the outline: in a triangle, k = 2 joins corners 2 and 0.
                emit(face.index[k], face.index[(k + 1) % face.numVertex]);
            }
        }
        // Also set when edges were left out as unselected; both sides' bits have been looked at,
        // so the neighbour has nothing to add.
        done[i] = 1;
        // Counts faces, not edges, so a batch of quads holds up to 1024 lines. The GL colour
        // outlasts glEnd, which keeps the cache valid.
        if (++batch == kBatch) {
            batch = 0;
            gl.glEnd();
            gl.glBegin(GL_LINES);
        }
    }
    gl.glEnd();
    if (info.blendOn) {
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
        info.blendOn = false;
    }
    depth.Leave();
}

void RenderObjectPoint(MObject* object, int objectIndex, int flags)
{
    RenderGLInfo& info = gRenderGLInfo;
    const bool frontOnly = (flags & kDrawFrontOnly) != 0;
    if (frontOnly && !EnsureObjectProjection(object, info.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendGLTL] RenderObjectPoint : not enough memory.", 0);
        return;
    }
    const GLEntries& gl = GL();
    const LinePassDepth depth(flags);
    gl.glDisable(GL_TEXTURE_2D);
    info.textureOn = false;
    // Points are opaque, so blending left on by a transparent material is turned off.
    if (info.blendOn) {
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
        info.blendOn = false;
    }
    float line[3], select[3];
    LineColors(object, objectIndex, flags, line, select);
    const bool selectOnly = (flags & kDrawSelectOnly) != 0;
    // GL refuses a change of point size between glBegin and glEnd.
    gl.glPointSize(gIniInfo.PointSize * 2.0f);
    gl.glDisable(GL_LIGHTING);
    gl.glBegin(GL_POINTS);
    const MGeometry* g = frontOnly ? object->GetCurrentGeometry() : nullptr;
    const MVertex* v = object->vertices.GetItems();
    const auto vertex = info.glVertex3f;
    ColorCache color(false);
    int batch = 0;
    for (int i = 0; i < object->vertexSlots; ++i) {
        // Slots that no face refers to count as unused here and draw no point.
        if (v[i].refCount == 0 || v[i].hidden)
            continue;
        // g is set for the front-only mode alone; otherwise points facing away are drawn too.
        if (g && !(g->vertexFlags[i] & MGEOM_VERTEX_FRONT))
            continue;
        if (v[i].select & 1)
            color.Set(select, 1.0f);
        else if (selectOnly)
            continue;
        else
            color.Set(line, 1.0f);
        vertex(v[i].pos.x, v[i].pos.y, v[i].pos.z);
        if (++batch == kBatch) {
            batch = 0;
            gl.glEnd();
            gl.glBegin(GL_POINTS);
        }
    }
    gl.glEnd();
    // Comes after glEnd, since neither depth function nor matrix may change inside a batch.
    depth.Leave();
}

} // namespace RendGLTL
