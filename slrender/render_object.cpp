/*
 * Turns one mesh object into the projected, front-facing triangles that the render pass shades.
 * Build refreshes the object's normals, projects the vertex slots, then walks the faces: it
 * gathers their corners, splits them into fans and cuts what crosses the near plane. The pieces
 * share one facing test and are copied into the render object's own store with their screen boxes.
 * The triangles hold copies, not pointers into the source mesh, so the source may go away once
 * Build returns.
 */
#include "slrender/render_object.h"

#include <cmath>
#include <new>

#include "model/object.h"
#include "model/scene.h"

namespace {

// Everything a triangle corner carries.
struct Corner {
    MPoint normal;
    MPoint position;
    MPoint view;
    MPoint screen;
    float invZ = 0.0f;
    MPoint2 uv;
    uint32_t color = 0;
};

// The projection of one vertex slot.
struct ProjectedVertex {
    MPoint view;
    MPoint screen;
    float invZ = 0.0f;
};

// Takes the sign of the cross product of two successive edges. With y pointing up, clockwise
// corners face the viewer: (0,0), (0,1), (1,0) gives 0 * -1 - 1 * 1 = -1, so true. A triangle
// without area gives 0 and is dropped as well.
bool FacesViewer(const MPoint& s0, const MPoint& s1, const MPoint& s2)
{
    return (s1.x - s0.x) * (s2.y - s1.y) - (s1.y - s0.y) * (s2.x - s1.x) < 0.0f;
}

uint32_t BlendColor(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF) / 255.0f;
        const float cb = float((b >> shift) & 0xFF) / 255.0f;
        const float c = (1.0f - t) * ca + t * cb;
        // Rounds to nearest instead of truncating: 0 and 255 at t = 0.25 give 63.75, stored as 64.
        // t must lie within 0 to 1 so that a channel stays inside its own byte.
        out |= uint32_t(std::lround(c * 255.0f)) << shift;
    }
    return out;
}

template <typename P>
P Lerp(const P& a, const P& b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The corner where the edge from a (in front) to b (behind) meets the near
// plane.
Corner Cut(const MScene& scene, const Corner& a, const Corner& b)
{
    const float d = b.view.z - a.view.z;
    // Two ends at almost the same depth would make the division below blow up, so b itself serves
    // as the cut.
    if (std::fabs(d) <= 1e-10f)
        return b;
    // With a at depth 5, b at depth 1 and the plane at 2, d is -4 and t is 0.75.
    const float t = (scene.nearZ - a.view.z) / d;
    Corner c;
    // z is set to nearZ rather than interpolated, so rounding cannot move the new corner off the
    // plane before it is projected.
    c.view = {(1.0f - t) * a.view.x + t * b.view.x, (1.0f - t) * a.view.y + t * b.view.y, scene.nearZ};
    scene.ViewToScreenW(c.view, &c.screen, &c.invZ);
    c.position = Lerp(a.position, b.position, t);
    c.normal = Lerp(a.normal, b.normal, t);
    c.uv = {(1.0f - t) * a.uv.x + t * b.uv.x, (1.0f - t) * a.uv.y + t * b.uv.y};
    c.color = BlendColor(a.color, b.color, t);
    return c;
}

} // namespace

void IntersectBox(MBoundingBox& box, const MBoundingBox& clip)
{
    box.min.x = std::fmax(box.min.x, clip.min.x);
    box.min.y = std::fmax(box.min.y, clip.min.y);
    box.min.z = std::fmax(box.min.z, clip.min.z);
    box.max.x = std::fmin(box.max.x, clip.max.x);
    box.max.y = std::fmin(box.max.y, clip.max.y);
    box.max.z = std::fmin(box.max.z, clip.max.z);
    if (!box.IsValid())
        box.SetEmpty();
}

MSLRenderObject::~MSLRenderObject() = default;

bool MSLRenderObject::Build(MScene* scene, MObject* source, int32_t index, const MBoundingBox& clip)
{
    object = source;
    objectIndex = index;
    struct BuildEnd {
        MSLRenderObject& self;
        // Runs on each way out of Build, early returns included, so the pointer to the source does
        // not outlive the call.
        ~BuildEnd() { self.object = nullptr; }
    } end{*this};

    if (!source->UpdateFaceNormal(nullptr))
        return false;
    const bool smooth = source->shading == 1;
    if (smooth && !source->UpdateGouraudNormal())
        return false;

    try {
        const int vertexCount = source->vertexSlots;
        // Projecting per vertex slot spares the faces that share a vertex from repeating the work.
        std::vector<ProjectedVertex> projected(size_t(vertexCount > 0 ? vertexCount : 0));
        std::vector<bool> inFront(projected.size());
        for (int i = 0; i < vertexCount; ++i) {
            ProjectedVertex& p = projected[size_t(i)];
            inFront[size_t(i)] =
                scene->WorldToScreenW(source->vertices[i].pos, &p.view, &p.screen, &p.invZ);
        }

        const auto emit = [&](int face, int material, const Corner& c0, const Corner& c1,
                              const Corner& c2) {
            // A deque that grows at its end leaves its elements in place, so the pointers
            // collected in triangles stay valid.
            MSLRenderTriangle& t = store.emplace_back(index, face, material);
            const Corner* corners[3] = {&c0, &c1, &c2};
            for (int k = 0; k < 3; ++k) {
                const Corner& c = *corners[k];
                t.normals[k] = c.normal;
                t.positions[k] = c.position;
                t.viewPoints[k] = c.view;
                t.screenPoints[k] = c.screen;
                t.invZ[k] = c.invZ;
                t.uvs[k] = c.uv;
                t.colors[k] = c.color;
                t.box.Extend(c.screen);
            }
            IntersectBox(t.box, clip);
            triangles.push_back(&t);
        };
        const auto emitFacing = [&](int face, int material, const Corner& c0, const Corner& c1,
                                    const Corner& c2) {
            // The test runs on the cut pieces, because the screen point of a corner behind the
            // near plane says nothing reliable about the winding.
            if (FacesViewer(c0.screen, c1.screen, c2.screen))
                emit(face, material, c0, c1, c2);
        };

        for (int f = 0; f < source->faceSlots; ++f) {
            const MFace& face = source->faces[f];
            if (face.numVertex < 3)
                continue;
            const MPoint* normals = smooth ? source->cornerNormals[f].normal : nullptr;
            Corner corners[4];
            uint8_t frontBits = 0;
            for (int k = 0; k < face.numVertex; ++k) {
                const int v = face.index[k];
                const ProjectedVertex& p = projected[size_t(v)];
                Corner& c = corners[k];
                c.normal = normals ? normals[k] : source->faceNormals[f];
                c.position = source->vertices[v].pos;
                c.view = p.view;
                c.screen = p.screen;
                c.invZ = p.invZ;
                c.uv = {face.uv[k].u, face.uv[k].v};
                c.color = face.color[k];
                frontBits |= uint8_t(inFront[size_t(v)] ? 1 << k : 0);
            }
            for (int j = 2; j < face.numVertex; ++j) {
                // A quad yields (0, 1, 2) and (0, 2, 3).
                const int fan[3] = {0, j - 1, j};
                // Bit k is set when fan corner k is in front. A quad with only corner 3 behind
                // gives 7 for its first triangle and 3 for its second.
                int mask = 0;
                for (int k = 0; k < 3; ++k)
                    mask |= (frontBits >> fan[k] & 1) << k;
                const Corner* c[3] = {&corners[fan[0]], &corners[fan[1]], &corners[fan[2]]};
                switch (mask) {
                case 0:
                    break;
                case 7:
                    emitFacing(f, face.material, *c[0], *c[1], *c[2]);
                    break;
                case 1:
                case 2:
                case 4: {
                    // One corner is in front. L and M follow V in cyclic order, so the smaller
                    // triangle keeps the winding that the facing test relies on.
                    const int v = mask == 1 ? 0 : mask == 2 ? 1 : 2;
                    const Corner& V = *c[v];
                    const Corner& L = *c[(v + 1) % 3];
                    const Corner& M = *c[(v + 2) % 3];
                    emitFacing(f, face.material, V, Cut(*scene, V, L), Cut(*scene, V, M));
                    break;
                }
                default: {
                    // Two corners are in front, which leaves a quad H, G, gf, hf that is emitted
                    // as two triangles.
                    const int behind = mask == 6 ? 0 : mask == 5 ? 1 : 2;
                    const Corner& F = *c[behind];
                    const Corner& H = *c[(behind + 1) % 3];
                    const Corner& G = *c[(behind + 2) % 3];
                    // Computed once and used by both halves, so their common edge matches exactly.
                    const Corner gf = Cut(*scene, G, F);
                    emitFacing(f, face.material, H, G, gf);
                    emitFacing(f, face.material, H, gf, Cut(*scene, H, F));
                    break;
                }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The pointers go before the blocks they point into.
        triangles.clear();
        store.clear();
        return false;
    }
    return true;
}
