// The OpenGL surface passes: an object's polygons, its B-spline patch
// surface and its Catmull-Clark surface, each grouped by material so a
// material is made current once per object, then the selected faces.
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/subdiv_face.h"
#include "model/subdiv_object.h"
#include "model/uv_projection.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/pixel_coverage.h"
#include "settings/settings_record.h"

namespace RendGLTL {

namespace {

// Faces sorted into one list per material bucket, list order kept within
// each: a head per bucket and a next per face.
class MaterialBuckets {
public:
    // One bucket for each document material, one for each temporary material and one more: 5
    // materials and 2 temporary ones give 8 buckets. Returns false when memory runs out, and then
    // neither Add nor ForEach may be called.
    bool Allocate(int faceCount)
    {
        const MDocument* doc = gRenderGLInfo.document;
        materials_ = doc->materialCount;
        temps_ = doc->tempMaterials.GetCount();
        buckets_ = materials_ + temps_ + 1;
        head_.reset(new (std::nothrow) int[buckets_]);
        tail_.reset(new (std::nothrow) int[buckets_]);
        next_.reset(new (std::nothrow) int[faceCount > 0 ? faceCount : 1]);
        if (!head_ || !tail_ || !next_)
            return false;
        std::fill(head_.get(), head_.get() + buckets_, -1);
        return true;
    }
    // Appends at the tail in constant time. Adding faces 0, 2 and 5 to an empty bucket leaves head
    // 0, the chain 0, 2, 5 and tail 5, with -1 after 5 to end the walk. A face has a single next
    // slot, so it may be added only once, and its index must be below the count given to Allocate.
    void Add(int face, int material)
    {
        const int b = MaterialBucket(material, materials_, temps_);
        next_[face] = -1;
        if (head_[b] < 0)
            head_[b] = face;
        else
            next_[tail_[b]] = face;
        tail_[b] = face;
    }
    // For each non-empty bucket in table order: begin(material), then
    // face(i) for its faces, then end().
    template <typename Begin, typename Face, typename End>
    void ForEach(Begin&& begin, Face&& face, End&& end) const
    {
        for (int b = 0; b < buckets_; ++b) {
            if (head_[b] < 0)
                continue;
            begin(BucketMaterial(b, materials_));
            for (int i = head_[b]; i >= 0; i = next_[i])
                face(i);
            end();
        }
    }

private:
    int materials_ = 0, temps_ = 0, buckets_ = 0;
    std::unique_ptr<int[]> head_, tail_, next_;
};

// The bucket's material made current; the default material stands in for
// an index that names none.
const MMaterial* BeginMaterial(int index, int flags)
{
    MDocument* doc = gRenderGLInfo.document;
    // The index is stored as it was asked for, even when the default material ends up being used.
    gRenderGLInfo.currentMaterial = index;
    // Negative indexes are accepted from -1 down to -1 minus the temporary count: with two
    // temporary materials -1, -2 and -3 pass, while -4 gets the default material.
    const bool valid = index >= 0 ? doc->isValidMaterial(index) : index >= -1 - doc->tempMaterials.GetCount();
    const MMaterial* material = valid ? doc->getMaterial(index, true) : nullptr;
    if (!material)
        material = doc->getMaterial(-1, true);
    SetMaterial(material, flags);
    return material;
}

// Keeps later vertex lookups inside the array. It reads as many corner indexes as numVertex says,
// which is why SurfaceFace checks the corner count first.
bool CornersValid(const MFace& face, int vertexSlots)
{
    for (int k = 0; k < face.numVertex; ++k)
        if (face.index[k] < 0 || face.index[k] >= vertexSlots)
            return false;
    return true;
}

// Faces the surface passes draw: shown, 3 or 4 corners, all in range.
bool SurfaceFace(const MFace& face, int vertexSlots)
{
    return !face.hidden && face.numVertex >= 3 && face.numVertex <= 4 && CornersValid(face, vertexSlots);
}

// Relies on blendOn matching the GL state: when it is false no call is sent, so code that enables
// blending has to set the flag too.
void BlendOff()
{
    if (!gRenderGLInfo.blendOn)
        return;
    GL().glDisable(GL_BLEND);
    GL().glDisable(GL_ALPHA_TEST);
    gRenderGLInfo.blendOn = false;
}

void SurfaceStates()
{
    GL().glDisable(GL_TEXTURE_2D);
    gRenderGLInfo.textureOn = false;
    BlendOff();
    GL().glEnable(GL_LIGHTING);
}

// A zero vector, such as the cross product of a triangle without area, is returned as it is, which
// avoids a division by zero.
MPoint Normalised(const MPoint& n)
{
    const float sq = n.x * n.x + n.y * n.y + n.z * n.z;
    return sq > 0.0f ? n / std::sqrt(sq) : n;
}

MPoint Cross(const MPoint& a, const MPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The selected faces half transparent in the select colour over the
// object's own polygons.
void SelectedFaceOverlay(MObject* object, int selected)
{
    if (gIniInfo.FaceLineSelect || selected == 0)
        return;
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = GL();
    GLint depth = GL_LEQUAL;
    gl.glGetIntegerv(GL_DEPTH_FUNC, &depth);
    // The overlay lies at the same depth as a fill of the same polygons, so equal depths have to
    // pass. The depth function found on entry is put back at the end.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDisable(GL_TEXTURE_2D);
    info.textureOn = false;
    gl.glEnable(GL_BLEND);
    gl.glDisable(GL_ALPHA_TEST);
    info.blendOn = true;
    // With lighting off the colour from glColor4f is used as given. Lighting stays off on return,
    // so a lit pass has to enable it again, as the passes below do before they draw.
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_COLOR_MATERIAL);
    gl.glBegin(GL_TRIANGLES);
    float rgb[3];
    object->GetSelectColor(rgb);
    gl.glColor4f(rgb[0], rgb[1], rgb[2], 0.5f);
    const MVertex* v = object->vertices.GetItems();
    const MFace* faces = object->faces.GetItems();
    const auto vertex = info.glVertex3f;
    for (int i = 0; i < object->faceSlots; ++i) {
        const MFace& face = faces[i];
        if (!SurfaceFace(face, object->vertexSlots) || !(face.select & 1))
            continue;
        // A quad becomes the fan 0, 1, 2 and 0, 2, 3. RenderObjectFlat splits it the same way;
        // another split of a quad that is not planar would give other depths.
        for (int k = 2; k < face.numVertex; ++k) {
            const MPoint& a = v[face.index[0]].pos;
            const MPoint& b = v[face.index[k - 1]].pos;
            const MPoint& c = v[face.index[k]].pos;
            vertex(a.x, a.y, a.z);
            vertex(b.x, b.y, b.z);
            vertex(c.x, c.y, c.z);
        }
    }
    gl.glEnd();
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_ALPHA_TEST);
    info.blendOn = false;
    gl.glDepthFunc(depth);
}

// Window positions of an object's vertices, so that triangles which cover
// no pixel centre can be left out of a fill: they change no pixel and no
// depth on a single-sample target, but the driver lights and sets up each
// one.
// Never while a display list is compiled (it replays under other views) nor
// in selection or feedback, which report every primitive.
class PixelCentres {
public:
    // True means the window positions are ready. After false MayCover must not be called, because
    // window_ may still be null.
    bool Prepare(const MObject* object)
    {
        // The state queries cost more than the cull saves on a small object,
        // and a document may hold thousands of them.
        constexpr int kLeastFaces = 1024;
        if (object->vertexSlots <= 0 || object->faceSlots < kLeastFaces)
            return false;
        const GLEntries& gl = GL();
        // The start values lean towards refusal: should a query leave its variable untouched, list
        // 1, mode 0, buffers 1, bits 0, smooth 1 or an empty viewport fails the test below, and
        // the object is drawn without the cull.
        GLint list = 1, mode = 0, samples = 1, buffers = 1, bits = 0, smooth = 1, viewport[4] = {};
        GLint polygon[2] = {};
        gl.glGetIntegerv(GL_LIST_INDEX, &list);
        gl.glGetIntegerv(GL_RENDER_MODE, &mode);
        gl.glGetIntegerv(GL_SAMPLES, &samples);
        gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        gl.glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
        gl.glGetIntegerv(GL_POLYGON_SMOOTH, &smooth);
        gl.glGetIntegerv(GL_POLYGON_MODE, polygon);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        // The cull holds only where a sample at the pixel centre decides coverage. Multisampling,
        // smoothing and line or point polygon modes can colour pixels whose centre the triangle
        // misses. The transform is given the viewport's size but not its origin, so the origin has
        // to be 0, 0.
        if (list != 0 || mode != GL_RENDER || samples > 1 || buffers != 0 || bits < 8 || smooth != 0 ||
            polygon[0] != GL_FILL || polygon[1] != GL_FILL || viewport[0] != 0 || viewport[1] != 0 ||
            viewport[2] <= 0 || viewport[3] <= 0)
            return false;
        float modelView[16], projection[16];
        gl.glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        gl.glGetFloatv(GL_PROJECTION_MATRIX, projection);
        const float none[2] = {0.0f, 0.0f};
        const PixelWindowTransform transform(modelView, projection, none, viewport[2], viewport[3]);
        std::vector<float, PageAllocator<float>>& room = gRenderGLInfo.lib->windowPositions;
        try {
            // The buffer belongs to the context's GLLib and is only ever enlarged here, so that
            // objects share it: 5000 vertex slots need 10000 floats. window_ points into it and
            // holds this object's positions only until the next Prepare.
            if (room.size() < size_t(object->vertexSlots) * 2)
                room.resize(size_t(object->vertexSlots) * 2);
        } catch (const std::bad_alloc&) {
            // The cull is optional, so without memory for it the caller just sends every triangle.
            return false;
        }
        window_ = room.data();
        // All slots are transformed, used or not, so that a face's corner index addresses window_
        // directly, two floats to a vertex.
        transform.ToWindow(reinterpret_cast<const uint8_t*>(&object->vertices.GetItems()->pos), sizeof(MVertex),
                           size_t(object->vertexSlots), window_);
        return true;
    }
    // The arguments are vertex slots and are not checked here; RenderObjectFlat passes only
    // corners of faces that SurfaceFace accepted.
    bool MayCover(int a, int b, int c) const
    {
        return MayCoverPixelCentre(window_ + size_t(a) * 2, window_ + size_t(b) * 2, window_ + size_t(c) * 2);
    }

private:
    float* window_ = nullptr;
};

} // namespace

// Sorts the drawable faces into material buckets, then sends each bucket as one run of separate
// triangles, with a normal per face or, when smooth, per corner. The normals and the bucket memory
// are settled before the first GL call made here, so those failures return without having changed
// the depth function, blending or lighting.
void RenderObjectFlat(MObject* object, int flags)
{
    RenderGLInfo& info = gRenderGLInfo;
    info.currentMaterial = kNoCurrentMaterial;
    if (object->faceSlots <= 0)
        return;
    if (!object->UpdateFaceNormal(nullptr)) {
        DebugPrint(L"[RendGLTL] RenderObjectFlat: Cannot calculate flat normal vectors.", 1);
        return;
    }
    const bool smooth = (flags & kDrawSmooth) && object->shading == 1;
    if (smooth && !object->UpdateGouraudNormal()) {
        DebugPrint(L"[RendGLTL] RenderObjectFlat: Cannot calculate gouraud normal vectors.", 1);
        return;
    }
    MaterialBuckets buckets;
    if (!buckets.Allocate(object->faceSlots)) {
        DebugPrint(L"[RendGLTL] RenderObjectFlat : not enough memory.", 1);
        return;
    }
    const GLEntries& gl = GL();
    info.textureOn = false;
    gl.glDisable(GL_TEXTURE_2D);
    GLint depth = GL_LEQUAL;
    gl.glGetIntegerv(GL_DEPTH_FUNC, &depth);
    // GL_ALWAYS passes every fragment whatever depth is stored, so faces sent later cover earlier
    // ones. SelectedFaceOverlay switches to GL_LEQUAL and then puts GL_ALWAYS back, which is why
    // the function saved here is restored after it.
    if (flags & kDrawFaceNoDepth)
        gl.glDepthFunc(GL_ALWAYS);
    BlendOff();
    gl.glEnable(GL_LIGHTING);

    const MFace* faces = object->faces.GetItems();
    int selected = 0;
    for (int i = 0; i < object->faceSlots; ++i) {
        if (!SurfaceFace(faces[i], object->vertexSlots))
            continue;
        buckets.Add(i, faces[i].material);
        if (faces[i].select & 1)
            ++selected;
    }
    const MVertex* v = object->vertices.GetItems();
    const MPoint* normals = object->faceNormals.GetItems();
    const MFaceNormal* corners = smooth ? object->cornerNormals.GetItems() : nullptr;
    const auto vertex = info.glVertex3f;
    const auto normal = info.glNormal3f;
    const auto texCoord = info.glTexCoord2f;
    PixelCentres centres;
    const bool cull = centres.Prepare(object);
    // The face whose last triangle was left out, whose last corner's
    // attributes are sent before the end so the current ones are as drawn.
    int skippedLast = -1;
    buckets.ForEach(
        [&](int material) {
            // Only vertex data may be sent between glBegin and glEnd, so the material has to be
            // set before the run is opened.
            BeginMaterial(material, flags);
            gl.glBegin(GL_TRIANGLES);
        },
        [&](int i) {
            const MFace& face = faces[i];
            // True from the start when smooth, as each corner then sends its own normal. Otherwise
            // the face normal goes out once, before the first triangle that is kept, and stays
            // current for the second.
            bool normalSent = smooth;
            skippedLast = -1;
            for (int k = 2; k < face.numVertex; ++k) {
                if (cull && !centres.MayCover(face.index[0], face.index[k - 1], face.index[k])) {
                    // If a quad loses triangle 0, 1, 2 but keeps 0, 2, 3, the mark is cleared
                    // again below; it survives only when the last triangle is the one left out.
                    skippedLast = i;
                    continue;
                }
                skippedLast = -1;
                if (!normalSent) {
                    normal(normals[i].x, normals[i].y, normals[i].z);
                    normalSent = true;
                }
                const int corner[3] = {0, k - 1, k};
                for (int c : corner) {
                    texCoord(face.uv[c].u, face.uv[c].v);
                    if (smooth) {
                        const MPoint& n = corners[i].normal[c];
                        normal(n.x, n.y, n.z);
                    }
                    const MPoint& p = v[face.index[c]].pos;
                    vertex(p.x, p.y, p.z);
                }
            }
        },
        [&] {
            // Applies to the last face of the bucket only, since each face resets the mark. For a
            // quad without its triangle 0, 2, 3 this sends the coordinate and normal of corner 3;
            // with no vertex call after them they draw nothing.
            if (skippedLast >= 0) {
                const MFace& face = faces[skippedLast];
                const int c = face.numVertex - 1;
                texCoord(face.uv[c].u, face.uv[c].v);
                const MPoint& n = smooth ? corners[skippedLast].normal[c] : normals[skippedLast];
                normal(n.x, n.y, n.z);
                skippedLast = -1;
            }
            gl.glEnd();
        });
    SelectedFaceOverlay(object, selected);
    if (flags & kDrawFaceNoDepth)
        gl.glDepthFunc(depth);
}

namespace {

// The texture coordinates of a patch face's grid points.
struct PatchUV {
    const MFace* face;
    const MMaterial* material;
    const float* runs; // running sums of the step, N + 1 of them
    bool on;
    bool projected;

    // Turns grid indexes into weights, t from i and s from j. On a triangle i leads to corner 1
    // and j to corner 2: with 4 segments, i = 1 and j = 2 weigh corners 0, 1 and 2 by 0.25, 0.25
    // and 0.5. On a quad j runs from corner 0 to 1 and i from that edge to the edge from 3 to 2,
    // so i = 4 and j = 0 give corner 3.
    void Face(int i, int j, float uv[2]) const
    {
        const float t = runs[i];
        const float s = runs[j];
        const MCoordinate* c = face->uv;
        if (face->numVertex == 3) {
            uv[0] = (1 - s - t) * c[0].u + t * c[1].u + s * c[2].u;
            uv[1] = (1 - s - t) * c[0].v + t * c[1].v + s * c[2].v;
        } else {
            uv[0] = ((1 - s) * c[0].u + s * c[1].u) * (1 - t) + ((1 - s) * c[3].u + s * c[2].u) * t;
            uv[1] = ((1 - s) * c[0].v + s * c[1].v) * (1 - t) + ((1 - s) * c[3].v + s * c[2].v) * t;
        }
    }
    // Sends the point's coordinate; previous carries the seam's u.
    void Send(const MPoint& p, int i, int j, const float* previous, float* out = nullptr) const
    {
        // out is not written in this case, so callers give their variable a value first.
        if (!on)
            return;
        float uv[2] = {0.0f, 0.0f};
        if (projected)
            ProjectMaterialUV(&p, uv, previous, material);
        else
            Face(i, j, uv);
        gRenderGLInfo.glTexCoord2f(uv[0], uv[1]);
        if (out)
            *out = uv[0];
    }
};

} // namespace

// Draws each patch face as triangle strips over its grid of points, n segments to a side. Under
// flat shading the vertex that completes a strip triangle gives the whole triangle its colour, so
// the normal has to be sent before that vertex.
void RenderObjectPatch(MObject* object, int flags)
{
    RenderGLInfo& info = gRenderGLInfo;
    MPatch patch(object);
    if (!object->SetPatch(&patch))
        return;
    const int n = patch.segment;
    if (n <= 0)
        return;
    const GLEntries& gl = GL();
    info.currentMaterial = kNoCurrentMaterial;
    gl.glDisable(GL_TEXTURE_2D);
    info.textureOn = false;
    BlendOff();
    gl.glEnable(GL_LIGHTING);
    gl.glShadeModel(GL_FLAT);
    MaterialBuckets buckets;
    std::unique_ptr<float[]> runs(new (std::nothrow) float[n + 1]);
    if (!buckets.Allocate(object->faceSlots) || !runs) {
        DebugPrint(L"[RendGLTL] RenderObjectPatch : not enough memory.", 1);
        // Both exits after GL_FLAT put GL_SMOOTH back, because the other surface passes here set
        // no shade model of their own.
        gl.glShadeModel(GL_SMOOTH);
        return;
    }
    const float step = 1.0f / static_cast<float>(n);
    runs[0] = 0.0f;
    // Four segments give 0, 0.25, 0.5, 0.75 and 1. Where the step has no exact float value,
    // rounding adds up and the last sum may miss 1 slightly.
    for (int k = 1; k <= n; ++k)
        runs[k] = runs[k - 1] + step;

    const MFace* faces = object->faces.GetItems();
    // The smaller count keeps both faces[i] and patch.blocks[i] in range.
    const int blocks = patch.count < object->faceSlots ? patch.count : object->faceSlots;
    int selected = 0;
    for (int i = 0; i < blocks; ++i) {
        if (faces[i].hidden || !patch.blocks[i])
            continue;
        buckets.Add(i, faces[i].material);
        if (faces[i].select & 1)
            ++selected;
    }
    const auto vertex = info.glVertex3f;
    const auto normal = [&](const MPoint& p) {
        const MPoint u = Normalised(p);
        info.glNormal3f(u.x, u.y, u.z);
    };
    const auto point = [&](const MPoint& p) { vertex(p.x, p.y, p.z); };
    const MMaterial* material = nullptr;
    const int a = n + 1;
    // No glBegin here: every strip opens and closes its own, so the end callback is empty.
    buckets.ForEach([&](int index) { material = BeginMaterial(index, flags); },
                    [&](int f) {
                        const MFace& face = faces[f];
                        const MPoint* P = patch.blocks[f];
                        // Without kDrawTexture, or for a material whose projectionType is 0, the
                        // coordinates are interpolated from the face's own corners instead.
                        const bool projected = (flags & kDrawTexture) && material->projectionType != 0;
                        const PatchUV uv{&face, material, runs.get(), info.textureOn, projected};
                        if (face.numVertex == 3) {
                            // Row i has n - i + 1 points in use, yet rows still lie n + 1 apart.
                            // With n = 2, row 0 gives three triangles and row 1 gives one, n * n
                            // in all.
                            for (int i = 0; i < n; ++i) {
                                gl.glBegin(GL_TRIANGLE_STRIP);
                                for (int j = 0; j <= n - i - 1; ++j) {
                                    const MPoint& pa = P[i * a + j];
                                    const MPoint& pb = P[(i + 1) * a + j];
                                    const MPoint& pc = P[i * a + j + 1];
                                    normal(Cross(pb - pc, pa - pb));
                                    float uA = 0.0f;
                                    uv.Send(pa, i, j, nullptr, &uA);
                                    point(pa);
                                    uv.Send(pb, i + 1, j, &uA);
                                    point(pb);
                                    uv.Send(pc, i, j + 1, &uA);
                                    point(pc);
                                    // The next point would be at i + 1, j + 1, past the slanted
                                    // edge where i + j equals n, so the strip ends on pc.
                                    if (j == n - i - 1)
                                        break;
                                    // The next round sends pc and pe again as its pa and pb. That
                                    // adds two triangles without area, and because there are two
                                    // the winding of the strip's real triangles stays the same.
                                    const MPoint& pe = P[(i + 1) * a + j + 1];
                                    normal(Cross(pe - pc, pb - pe));
                                    uv.Send(pe, i + 1, j + 1, nullptr);
                                    point(pe);
                                }
                                gl.glEnd();
                            }
                        } else if (face.numVertex == 4) {
                            for (int i = 0; i < n; ++i) {
                                gl.glBegin(GL_TRIANGLE_STRIP);
                                for (int j = 0; j <= n; ++j) {
                                    const MPoint& top = P[i * a + j];
                                    const MPoint& below = P[(i + 1) * a + j];
                                    // No triangle is complete at the first pair, so it needs no
                                    // normal. From j = 1 on a single normal serves both triangles
                                    // of the cell, one completed by below and the other by top.
                                    if (j > 0)
                                        normal(Cross(top - below, P[i * a + j - 1] - top));
                                    float uBelow = 0.0f;
                                    uv.Send(below, i + 1, j, nullptr, &uBelow);
                                    point(below);
                                    uv.Send(top, i, j, &uBelow);
                                    point(top);
                                }
                                gl.glEnd();
                            }
                        }
                    },
                    [] {});
    SelectedFaceOverlay(object, selected);
    gl.glShadeModel(GL_SMOOTH);
}

// Draws one level of the subdivided surface. Each of its four-cornered faces takes material,
// visibility and selection from the object face named by sourceFace. Returns false only when
// memory runs out; a level without faces counts as drawn.
bool RenderCCSPatch(MObject* object, MSubdivObject* level, int flags)
{
    if (level->faceCount <= 0)
        return true;
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = GL();
    info.currentMaterial = kNoCurrentMaterial;
    SurfaceStates();
    MaterialBuckets buckets;
    std::unique_ptr<MPoint[]> flat(new (std::nothrow) MPoint[level->faceCount]);
    if (!buckets.Allocate(level->faceCount) || !flat) {
        DebugPrint(L"[RendGLTL] RenderCCSPatch: not enough memory.", 0);
        return false;
    }
    const MFace* objectFaces = object->faces.GetItems();
    MSubdivFace* faces = level->faces.GetItems();
    const MPoint* P = level->points.GetItems();
    const int points = level->pointCount;
    int selected = 0;
    for (int i = 0; i < level->faceCount; ++i) {
        const MSubdivFace& face = faces[i];
        if (face.sourceFace < 0 || face.sourceFace >= object->faceSlots || objectFaces[face.sourceFace].hidden)
            continue;
        bool inRange = true;
        for (int k = 0; k < 4; ++k)
            inRange = inRange && face.index[k] >= 0 && face.index[k] < points;
        if (!inRange)
            continue;
        buckets.Add(i, objectFaces[face.sourceFace].material);
        // This counts faces of the level, not of the object, which is enough because the overlay
        // only asks whether the count is zero and tests the object's faces itself.
        if (objectFaces[face.sourceFace].select & 1)
            ++selected;
        // Corners 0, 1 and 2 set the normal for the whole face; corner 3 has no part in it. Faces
        // skipped above get no entry in flat, and none is read for them because they are in no
        // bucket.
        GetTriangleNormal(flat[i], P[face.index[0]], P[face.index[1]], P[face.index[2]]);
    }
    // The level keeps its corner normals, so a kept level lights without
    // computing them again.
    const bool smooth = (flags & kDrawSmooth) && object->shading == 1 && level->UpdateGouraudNormal(object);
    const MFaceNormal* corners = smooth ? level->cornerNormals.GetItems() : nullptr;
    const auto vertex = info.glVertex3f;
    const auto normal = info.glNormal3f;
    const auto texCoord = info.glTexCoord2f;
    const MMaterial* material = nullptr;
    buckets.ForEach(
        [&](int index) {
            material = BeginMaterial(index, flags);
            gl.glBegin(GL_TRIANGLES);
        },
        [&](int i) {
            MSubdivFace& face = faces[i];
            const bool uv = info.textureOn;
            // The projection is given the face itself, not a copy, and has to run before the loop
            // below reads face.uv.
            if (uv && material->projectionType != 0)
                ApplyMaterialProjectionSubdiv(level, &face, material);
            if (!smooth)
                normal(flat[i].x, flat[i].y, flat[i].z);
            // Two triangles, 0, 1, 2 and 2, 3, 0. The -1 repeats corner 2 by its position alone,
            // since the normal and coordinate sent for corner 2 just before are still current.
            const int order[6] = {0, 1, 2, -1, 3, 0};
            for (int k : order) {
                if (k < 0) {
                    const MPoint& p = P[face.index[2]];
                    vertex(p.x, p.y, p.z);
                    continue;
                }
                if (smooth) {
                    const MPoint& nk = corners[i].normal[k];
                    normal(nk.x, nk.y, nk.z);
                }
                if (uv)
                    texCoord(face.uv[k].u, face.uv[k].v);
                const MPoint& p = P[face.index[k]];
                vertex(p.x, p.y, p.z);
            }
        },
        [&] { gl.glEnd(); });
    SelectedFaceOverlay(object, selected);
    return true;
}

} // namespace RendGLTL
