// The software renderer's faces: an object's own polygons, its B-spline
// patch surface and its Catmull-Clark surface, cut into triangles with
// per-face or per-corner lighting, texture coordinates and the translucent
// overlay of selected faces.
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "foundation/color.h"
#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "foundation/thread_pool.h"
#include "image/dib_stream.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/picking.h"
#include "model/scene.h"
#include "model/smooth_normals.h"
#include "model/subdiv_object.h"
#include "rasterizer/zrrend.h"
#include "model/uv_projection.h"
#include "render/draw_flags.h"
#include "render/software/zrr_lighting.h"
#include "render/software/zrr_render_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace RendZRR {

namespace {

// The image of a loaded map at the depth the rasterizer reads it: 32 bits
// for a texture, 8 for an alpha map; null otherwise.
const DibStream* LoadedImage(int mappingIndex, int bitCount)
{
    if (mappingIndex < 0)
        return nullptr;
    const MMapping* mapping = gRenderInfo.document->getMapping(mappingIndex);
    const DibStream* dib = mapping ? mapping->dib : nullptr;
    // Another depth counts as not loaded, because the pixels are passed to the rasterizer without
    // their depth; a 24-bit texture gives null, and SetTexture then unsets the texture.
    if (!dib || !dib->HasBits() || dib->GetBitCount() != bitCount)
        return nullptr;
    return dib;
}

void SetTexture(const DibStream* dib)
{
    if (dib)
        zrrSetTexture(dib->GetBits(), dib->GetWidth(), dib->GetHeight(), dib->GetStride());
    else
        zrrSetTexture(nullptr, 0, 0, 0);
}

void SetAlphaMap(const DibStream* dib)
{
    if (dib)
        zrrSetAlphaMap(dib->GetBits(), dib->GetWidth(), dib->GetHeight(), dib->GetStride());
    else
        zrrSetAlphaMap(nullptr, 0, 0, 0);
}

// The drawing state of the face material, set again only when the material
// index changes from one face to the next.
struct MaterialState {
    // Far below the indices in ordinary use, where -1 and the temporary materials from -2 down are
    // valid too, so the first Select does its work.
    int index = INT_MIN;
    const MMaterial* material = nullptr;
    bool uv = false;

    // The face routines differ in when texture coordinates are passed:
    // flat faces only with textures shown, subdivision and patch surfaces
    // also for an alpha map with textures hidden.
    void Select(int materialIndex, int flags, bool alphaWithoutTextures)
    {
        // Skipping holds only while nothing else touches the library's maps and blending between
        // two faces; the surface routines therefore start with a state of their own and draw the
        // overlay after their loop.
        if (materialIndex == index)
            return;
        index = materialIndex;
        const MMaterial* m = gRenderInfo.document->getMaterial(materialIndex, true);
        material = m ? m : GetDefaultMaterial();
        zrrAlphaEnable(IsTransparentMaterial(material) ? 1 : 0);
        const bool textures = (flags & kDrawTexture) != 0;
        if (!alphaWithoutTextures && !textures) {
            uv = false;
            return;
        }
        // uv follows the names, not the images: a named texture that is not loaded still sends
        // coordinates, with a null texture. With textures hidden and an alpha name set, the
        // texture is null, uv is true and the alpha map applies.
        uv = textures && !material->textureName.empty();
        SetTexture(uv ? LoadedImage(material->textureMapping, 32) : nullptr);
        if (!material->alphaName.empty()) {
            uv = true;
            SetAlphaMap(LoadedImage(material->alphaMapping, 8));
        } else {
            SetAlphaMap(nullptr);
        }
    }

    uint32_t Light(const MPoint& normal, int flags) const { return LightBy(material, normal, flags); }

    // Static, and without a change to the library's state, so that FaceColours can call it from
    // several threads. kDrawPrecise takes the material's own shader; the preview light gets the
    // material's colour alone.
    static uint32_t LightBy(const MMaterial* material, const MPoint& normal, int flags)
    {
        if (flags & kDrawPrecise)
            return GetVertexLight(material->shader)(normal, gRenderInfo.scene, material->color, 1.0f, material);
        return LightPreview(normal, gRenderInfo.scene, material->color);
    }
};

// The material Select takes for an index, without the report of an unknown
// index (Select itself makes that, in the drawing order).
const MMaterial* QuietMaterial(int index)
{
    const MDocument* doc = gRenderInfo.document;
    // Temporary materials count down from -2: index -2 is slot 0 and -5 is slot 3. 64 bits keep
    // the subtraction from overflowing for a very large index.
    const int64_t temp = -2 - int64_t(index);
    const bool known = index == -1 || doc->isValidMaterial(index) ||
                       (index < -1 && temp < doc->tempMaterials.GetCount() && doc->tempMaterials[int(temp)]);
    const MMaterial* m = known ? doc->getMaterial(index, true) : nullptr;
    return m ? m : GetDefaultMaterial();
}

// The lit colours of the faces' corners (in flat shading the face's, as
// corner 0), four a face, worked out on every core before the faces are
// drawn one by one in their order. Lighting is most of a big mesh's frame
// outside the rasterizer, and each colour depends on its face alone.
class FaceColours {
public:
    // False when there is no memory for them; the faces are then lit as
    // they are drawn.
    template <typename Drawn>
    bool Light(const MObject* object, const MPoint* normals, const MFaceNormal* cornerNormals, int f,
               const Drawn& drawn)
    {
        const int count = object->faceSlots;
        if (count < kLeastFaces)
            return false;
        try {
            // The array is shared by the objects of a frame and is not cleared, so faces that
            // drawn rejects may keep older colours. Of must be asked only about faces that pass
            // the same test, and before the next Light.
            colours.resize(size_t(count) * 4);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const MFace* faces = object->faces.GetItems();
        // A range writes the slots of its own faces and keeps its own current material, so the
        // ranges need no lock among themselves; the normals must be up to date before this.
        RunOverRanges(count, kLeastFaces / 4, [&](int from, int to) {
            int index = INT_MIN;
            const MMaterial* material = nullptr;
            for (int i = from; i < to; ++i) {
                const MFace& face = faces[i];
                if (!drawn(i))
                    continue;
                if (face.material != index) {
                    index = face.material;
                    material = QuietMaterial(index);
                }
                uint32_t* out = &colours[size_t(i) * 4];
                if (cornerNormals) {
                    for (int k = 0; k < face.numVertex; ++k)
                        out[k] = MaterialState::LightBy(material, cornerNormals[i].normal[k], f);
                } else {
                    out[0] = MaterialState::LightBy(material, normals[i], f);
                }
            }
        });
        return true;
    }
    uint32_t Of(int face, int corner) const { return colours[size_t(face) * 4 + corner]; }

private:
    static constexpr int kLeastFaces = 16384;
    // Kept from frame to frame (the renderer draws on one thread).
    static inline std::vector<uint32_t> colours;
};

struct Corner {
    MPoint p;
    uint32_t color;
    float u, v;
};

// One triangle by the library call its values ask for: per-corner colours
// in smooth shading, texture coordinates with the uv flag.
void Triangle(const Corner& a, const Corner& b, const Corner& c, bool smooth, bool uv)
{
    if (smooth && uv)
        zrrTriangle3ctfg(a.p.x, a.p.y, a.p.z, a.color, a.u, a.v, b.p.x, b.p.y, b.p.z, b.color, b.u, b.v,
                         c.p.x, c.p.y, c.p.z, c.color, c.u, c.v);
    else if (smooth)
        zrrTriangle3cfg(a.p.x, a.p.y, a.p.z, a.color, b.p.x, b.p.y, b.p.z, b.color, c.p.x, c.p.y, c.p.z,
                        c.color);
    else if (uv)
        zrrTriangle3tfg(a.p.x, a.p.y, a.p.z, a.u, a.v, b.p.x, b.p.y, b.p.z, b.u, b.v, c.p.x, c.p.y, c.p.z,
                        c.u, c.v);
    else
        zrrTriangle3fg(a.p.x, a.p.y, a.p.z, b.p.x, b.p.y, b.p.z, c.p.x, c.p.y, c.p.z);
}

// (c0, c1, c2) and, for four corners, (c0, c2, c3), with one colour set
// before when not smooth.
void Polygon(const Corner* c, int n, bool smooth, bool uv)
{
    // The calls without corner colours use the current colour, and in flat shading the corners
    // hold the same one, so c[0] stands for the whole polygon. n must be 3 or 4.
    if (!smooth)
        zrrSetColor(c[0].color);
    Triangle(c[0], c[1], c[2], smooth, uv);
    if (n == 4)
        Triangle(c[0], c[2], c[3], smooth, uv);
}

bool SmoothShading(const MObject* object, int f)
{
    return (f & kDrawSmooth) && object->shading == 1;
}

// The selected faces in the select colour at weight 128 over the object's
// own polygons, which patch and subdivision surfaces keep as control net.
void SelectedFaceOverlay(MObject* object)
{
    // Runs after the surface's own faces, because it blends over them, and takes away the maps so
    // that the colour comes out plain. The caller must have run EnsureObjectProjection first, for
    // the screen points and front flags read below.
    zrrAlphaEnable(1);
    SetTexture(nullptr);
    SetAlphaMap(nullptr);
    float rgb[3];
    object->GetSelectColor(rgb);
    // Keeps the three colour bytes and replaces the top byte by 0x80: 0xFF3366CC becomes
    // 0x803366CC.
    const uint32_t color = (ColorToBGRA32(rgb) & 0x00FFFFFFu) | 0x80000000u;
    const MGeometry* g = object->GetCurrentGeometry();
    const MPoint* pt = g->points.GetItems();
    const MFace* faces = object->faces.GetItems();
    for (int i = 0; i < object->faceSlots; ++i) {
        const MFace& face = faces[i];
        if (face.hidden || face.numVertex < 3 || face.numVertex > 4 || !(face.select & 1) ||
            !(g->faceFlags[i] & MGEOM_FACE_FRONT) || !FaceCornersValid(face, object->vertexSlots))
            continue;
        const MPoint& p0 = pt[face.index[0]];
        const MPoint& p1 = pt[face.index[1]];
        const MPoint& p2 = pt[face.index[2]];
        zrrTriangle3cfg(p0.x, p0.y, p0.z, color, p1.x, p1.y, p1.z, color, p2.x, p2.y, p2.z, color);
        if (face.numVertex == 4) {
            const MPoint& p3 = pt[face.index[3]];
            zrrTriangle3cfg(p0.x, p0.y, p0.z, color, p2.x, p2.y, p2.z, color, p3.x, p3.y, p3.z, color);
        }
    }
}

bool OverlayWanted(int selectedFaces)
{
    return !gIniInfo.FaceLineSelect && selectedFaces > 0;
}

// Turned away from the viewer by the view points of three corners.
bool FacesAway(const MPoint& v0, const MPoint& v1, const MPoint& v2)
{
    // The z of the cross product of two edges. Points (0,0), (1,0), (0,1) give -1 and face away;
    // in the reverse order they give 1. Zero, a face seen edge-on, does not count as away.
    return (v1.x - v2.x) * (v0.y - v1.y) - (v1.y - v2.y) * (v0.x - v1.x) < 0.0f;
}

MPoint TriangleNormal(const MPoint& a, const MPoint& b, const MPoint& c)
{
    MPoint n;
    GetTriangleNormal(n, a, b, c);
    return n;
}

} // namespace

bool IsTransparentMaterial(const MMaterial* material)
{
    if (material->alpha < 1.0f)
        return true;
    const MDocument* doc = gRenderInfo.document;
    if (material->alphaMapping >= 0 && doc->getMapping(material->alphaMapping) &&
        doc->getMapping(material->alphaMapping)->dib)
        return true;
    const MMapping* texture = material->textureMapping >= 0 ? doc->getMapping(material->textureMapping) : nullptr;
    if (!texture || !texture->dib)
        return false;
    // imageBitCount tells the depth of the file; the loaded dib cannot, since a texture is drawn
    // from a 32-bit image in either case.
    return texture->imageBitCount == 32;
}

// Draws the object's own polygons in slot order. The projection comes first, for the front flags
// that drawn tests, then the face normals, and corner normals for smooth shading; if one of these
// steps fails, the object's faces are not drawn.
void RenderObjectFlat(MObject* object, int f)
{
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendZRR] RenderObjectFlat: not enough memory.", 0);
        return;
    }
    if (!object->UpdateFaceNormal(nullptr)) {
        DebugPrint(L"[RendZRR] RenderObjectFlat: Cannot calculate flat normal vectors.", 1);
        return;
    }
    const bool smooth = SmoothShading(object, f);
    if (smooth && !object->UpdateGouraudNormal()) {
        DebugPrint(L"[RendZRR] RenderObjectFlat: Cannot calculate gouraud normal vectors.", 1);
        return;
    }
    // The switch stays in the library after this object, so the three surface routines set it anew
    // before they draw.
    zrrZTestEnable((f & kDrawFaceNoDepth) ? 0 : 1);
    const MGeometry* g = object->GetCurrentGeometry();
    const MPoint* pt = g->points.GetItems();
    const MFace* faces = object->faces.GetItems();
    const MPoint* normals = object->faceNormals.GetItems();
    const MFaceNormal* cornerNormals = smooth ? object->cornerNormals.GetItems() : nullptr;
    // One test serves both the early lighting and the drawing loop. If the two differed, the loop
    // could read a colour that was not worked out for this object.
    const auto drawn = [&](int i) {
        const MFace& face = faces[i];
        return !face.hidden && face.numVertex >= 3 && face.numVertex <= 4 && (g->faceFlags[i] & MGEOM_FACE_FRONT) &&
               FaceCornersValid(face, object->vertexSlots);
    };
    FaceColours lit;
    const bool early = lit.Light(object, normals, cornerNormals, f, drawn);

    MaterialState state;
    int selected = 0;
    for (int i = 0; i < object->faceSlots; ++i) {
        const MFace& face = faces[i];
        const int n = face.numVertex;
        if (!drawn(i))
            continue;
        if (face.select & 1)
            ++selected;
        // Needed even when the colours are ready, as it sets blending, maps and uv for the face.
        state.Select(face.material, f, false);
        Corner c[4];
        const uint32_t flat = smooth ? 0 : (early ? lit.Of(i, 0) : state.Light(normals[i], f));
        for (int k = 0; k < n; ++k) {
            c[k].p = pt[face.index[k]];
            c[k].color = smooth ? (early ? lit.Of(i, k) : state.Light(cornerNormals[i].normal[k], f)) : flat;
            c[k].u = face.uv[k].u;
            c[k].v = face.uv[k].v;
        }
        Polygon(c, n, smooth, state.uv);
    }
    // Counted during the loop but drawn after it: the overlay changes blending and maps, which
    // would leave state out of step with the library.
    if (OverlayWanted(selected))
        SelectedFaceOverlay(object);
}

// Draws one subdivision level. Points, corner normals and texture coordinates come from the level,
// while material, hiding and selection come from the object's face named by sourceFace.
void RenderCCSPatch(MObject* object, MSubdivObject* level, int f)
{
    if (level->faceCount <= 0)
        return;
    zrrZTestEnable((f & kDrawFaceNoDepth) ? 0 : 1);
    const int points = level->pointCount;
    const WorkArray<MPoint> view(object, size_t(points));
    const WorkArray<MPoint> screen(object, size_t(points));
    const WorkArray<uint8_t> visible(object, size_t(points));
    if (!view || !screen || !visible) {
        DebugPrint(L"[RendZRR] RenderCCSPatch: not enough memory.\n", 1);
        return;
    }
    const MScene* scene = gRenderInfo.scene;
    const MPoint* P = level->points.GetItems();
    // Points are shared by neighbouring faces, so they are projected once here and the faces look
    // up the result.
    for (int i = 0; i < points; ++i)
        visible[i] = scene->WorldToScreen(P[i], &view[i], &screen[i]) ? 1 : 0;

    // The level keeps its normals, so a kept level lights without recomputing.
    const bool smooth = SmoothShading(object, f) && level->UpdateGouraudNormal(object);
    // When the corner normals cannot be made, smooth is false and the surface is drawn flat, where
    // RenderObjectFlat would give up.
    const MFaceNormal* cornerNormals = smooth ? level->cornerNormals.GetItems() : nullptr;
    const MFace* objectFaces = object->faces.GetItems();
    const MSubdivFace* faces = level->faces.GetItems();
    MaterialState state;
    int selected = 0;
    for (int i = 0; i < level->faceCount; ++i) {
        const MSubdivFace& face = faces[i];
        if (face.sourceFace < 0 || face.sourceFace >= object->faceSlots)
            continue;
        const MFace& source = objectFaces[face.sourceFace];
        if (source.hidden)
            continue;
        bool inView = true;
        // The range test stands before the lookup in visible, so an index out of range is not
        // followed. A single corner out of view drops the face.
        for (int k = 0; k < 4 && inView; ++k)
            inView = face.index[k] >= 0 && face.index[k] < points && visible[face.index[k]];
        if (!inView || FacesAway(view[face.index[0]], view[face.index[1]], view[face.index[2]]))
            continue;
        if (source.select & 1)
            ++selected;
        state.Select(source.material, f, true);
        Corner c[4];
        const uint32_t flat =
            smooth ? 0 : state.Light(TriangleNormal(P[face.index[0]], P[face.index[1]], P[face.index[2]]), f);
        for (int k = 0; k < 4; ++k) {
            c[k].p = screen[face.index[k]];
            c[k].color = smooth ? state.Light(cornerNormals[i].normal[k], f) : flat;
            c[k].u = face.uv[k].u;
            c[k].v = face.uv[k].v;
        }
        Polygon(c, 4, smooth, state.uv);
    }
    if (!OverlayWanted(selected))
        return;
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendZRR] RenderCCSPatch : not enough memory.", 0);
        return;
    }
    SelectedFaceOverlay(object);
}

namespace {

// One cell or triangle of a patch face: culled by its first three points,
// lit by their normal, textured by interpolation or by the material's
// projection of the world points.
struct PatchFace {
    const MPoint* world;
    const MPoint* view;
    const MPoint* screen;
    const MFace* face;
    const MaterialState* state;
    int n;
    int flags;
    bool projected;

    void Interpolated(int r, int c, float& u, float& v) const
    {
        const MCoordinate* uv = face->uv;
        const float fn = static_cast<float>(n);
        if (face->numVertex == 4) {
            // Columns run from uv[0] to uv[1], rows from uv[0] to uv[3]. With n = 4, r = 2, c = 1,
            // s is 0.25 and t is 0.5, so the weights of uv[0] to uv[3] are 0.375, 0.125, 0.125 and
            // 0.375.
            const float s = c / fn;
            const float t = r / fn;
            u = (1 - t) * ((1 - s) * uv[0].u + s * uv[1].u) + t * ((1 - s) * uv[3].u + s * uv[2].u);
            v = (1 - t) * ((1 - s) * uv[0].v + s * uv[1].v) + t * ((1 - s) * uv[3].v + s * uv[2].v);
        } else {
            // In a triangle rows lead to uv[1] and columns to uv[2]. With n = 4, r = 1, c = 2 the
            // weights are 0.25, 0.25 and 0.5.
            const float a = r / fn;
            const float b = c / fn;
            u = (1 - a - b) * uv[0].u + a * uv[1].u + b * uv[2].u;
            v = (1 - a - b) * uv[0].v + a * uv[1].v + b * uv[2].v;
        }
    }

    // rc: the (row, column) of each corner; the block index is r(n+1)+c.
    void Draw(const int (*rc)[2], int corners) const
    {
        const int a = n + 1;
        int at[4];
        for (int k = 0; k < corners; ++k)
            at[k] = rc[k][0] * a + rc[k][1];
        if (FacesAway(view[at[0]], view[at[1]], view[at[2]]))
            return;
        const uint32_t color = state->Light(TriangleNormal(world[at[0]], world[at[1]], world[at[2]]), flags);
        Corner c[4];
        float firstU = 0.0f;
        for (int k = 0; k < corners; ++k) {
            c[k].p = screen[at[k]];
            c[k].color = color;
            c[k].u = c[k].v = 0.0f;
            if (!state->uv)
                continue;
            if (projected) {
                float uv[2] = {0.0f, 0.0f};
                // The first corner is projected without a reference and its u is handed to the
                // others, so corner 0 must come first.
                ProjectMaterialUV(&world[at[k]], uv, k == 0 ? nullptr : &firstU, state->material);
                if (k == 0)
                    firstU = uv[0];
                c[k].u = uv[0];
                c[k].v = uv[1];
            } else {
                Interpolated(rc[k][0], rc[k][1], c[k].u, c[k].v);
            }
        }
        // Patches are lit per cell whatever the shading setting, hence smooth is false and one
        // colour is set here.
        zrrSetColor(color);
        Triangle(c[0], c[1], c[2], false, state->uv);
        if (corners == 4)
            Triangle(c[0], c[2], c[3], false, state->uv);
    }
};

} // namespace

void RenderObjectPatch(MObject* object, int f)
{
    // Depth testing may have been switched off by an earlier object, so it is switched on here.
    zrrZTestEnable(1);
    MPatch patch(object);
    if (!object->SetPatch(&patch))
        return;
    const int n = patch.segment;
    const int a = n + 1;
    // Room for a quad's block, reused for the faces in turn: n = 4 gives 25 points, of which a
    // triangle fills 15.
    const WorkArray<MPoint> view(object, size_t(a) * a);
    const WorkArray<MPoint> screen(object, size_t(a) * a);
    if (!view || !screen) {
        DebugPrint(L"[RendZRR] RenderObjectPatch: not enough memory.\n", 1);
        return;
    }
    const MScene* scene = gRenderInfo.scene;
    const MFace* faces = object->faces.GetItems();
    MaterialState state;
    int selected = 0;
    // Block i belongs to face i, so the loop stops at the end of the shorter list.
    const int blocks = patch.count < object->faceSlots ? patch.count : object->faceSlots;
    for (int i = 0; i < blocks; ++i) {
        const MPoint* grid = patch.blocks[i];
        const MFace& face = faces[i];
        if (!grid || face.hidden || (face.numVertex != 3 && face.numVertex != 4))
            continue;
        if (face.select & 1)
            ++selected;
        state.Select(face.material, f, true);
        const bool quad = face.numVertex == 4;
        bool inView = true;
        // A triangle's row r is shorter, n - r + 1 points: with n = 4, row 1 has 4. If one point
        // is out of view the whole face is dropped, as the arrays are then filled only in part.
        for (int r = 0; r <= n && inView; ++r)
            for (int c = 0; c <= (quad ? n : n - r) && inView; ++c)
                inView = scene->WorldToScreen(grid[r * a + c], &view[r * a + c], &screen[r * a + c]);
        if (!inView)
            continue;
        // Read after Select, which provides the material. With textures hidden, an alpha map uses
        // the face's own coordinates.
        const bool projected = (f & kDrawTexture) && state.material->projectionType != MMaterial::kFaceUV;
        const PatchFace cell{grid, view.get(), screen.get(), &face, &state, n, f, projected};
        if (quad) {
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    // The corners go round the cell in the order of uv[0] to uv[3], which keeps
                    // the face's winding for the culling.
                    const int rc[4][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
                    cell.Draw(rc, 4);
                }
        } else {
            // A triangle is cut into n * n pieces: with n = 4, 10 that lie like the face and 6
            // turned between them.
            for (int r = 0; r < n; ++r)
                for (int c = 0; c <= n - 1 - r; ++c) {
                    const int up[3][2] = {{r, c}, {r + 1, c}, {r, c + 1}};
                    cell.Draw(up, 3);
                    // The last piece of a row has no turned partner: with n = 4, r = 1, c = 2, its
                    // corner (2, 3) would lie beyond the edge, since row and column may add up to
                    // at most 4.
                    if (c < n - 1 - r) {
                        const int down[3][2] = {{r + 1, c}, {r + 1, c + 1}, {r, c + 1}};
                        cell.Draw(down, 3);
                    }
                }
        }
    }
    if (!OverlayWanted(selected))
        return;
    if (!EnsureObjectProjection(object, gRenderInfo.scene, MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)) {
        DebugPrint(L"[RendZRR] RenderObjectPatch : not enough memory.", 0);
        return;
    }
    SelectedFaceOverlay(object);
}

} // namespace RendZRR
