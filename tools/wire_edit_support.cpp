/*
 * Answers geometric questions about an object's faces and queues the resulting changes in the
 * caller's MFaceEditBatch, which the caller commits. Mirror triangles and covered lines go through
 * that batch, while the winding correction turns a face of the object directly. Interpolation
 * reads the old face and writes to the caller's UV and colour, so it has to be given data that is
 * still intact.
 */
#include "tools/wire_edit_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/color.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/face_edit_batch.h"
#include "tools/symmetry.h"

bool PanePixelOf(const MScene* scene, const MPoint& world, MPixelPoint* out)
{
    // Screen points start at the pane's middle with y upwards, pixels at a corner with y
    // downwards. With the centre at (200, 150), screen (10, 20) becomes pixel (210, 130). On
    // failure out stays as it was.
    MPoint s;
    if (!scene->WorldToScreen(world, nullptr, &s))
        return false;
    *out = MPixelPoint{int(std::lround(s.x)) + scene->centerX, scene->centerY - int(std::lround(s.y))};
    return true;
}

int AddMirrorTriangle(MFaceEditBatch& batch, MObject* object, int face, int material, int newVertex)
{
    // A copy, so the corners stay readable whatever the batch does to the object's faces.
    const MFace made = object->faces[face];
    // -1 stands for a corner without a partner and -2 for the new vertex, whose partner has yet to
    // be made. The check for -1 comes first so that no vertex is added for a triangle that can't
    // be mirrored.
    int mirror[3];
    for (int k = 0; k < 3; ++k)
        mirror[k] = made.index[k] == newVertex
                        ? -2
                        : FindMirrorVertex(object->vertices[made.index[k]].pos, object->vertices.GetItems(),
                                           object->vertexSlots, -1, gIniInfo.SymmetryDistance, nullptr);
    if (std::find(mirror, mirror + 3, -1) != mirror + 3)
        return -1;
    for (int k = 0; k < 3; ++k)
        if (mirror[k] == -2) {
            const MPoint p = object->vertices[newVertex].pos;
            mirror[k] = batch.AddVertex(MPoint{-p.x, p.y, p.z});
            if (mirror[k] < 0)
                return -1;
        }
    // A triangle that is its own mirror image gets no second copy.
    if (std::is_permutation(mirror, mirror + 3, made.index))
        return -1;
    // Mirroring reverses the winding; exchanging the last two corners turns it back, so the image
    // faces outwards like the original.
    const int corners[3] = {mirror[0], mirror[2], mirror[1]};
    return batch.AddFace(3, corners, material, nullptr);
}

void ReplaceLinesAmong(MFaceEditBatch& batch, MObject* object, int face)
{
    const MFace& f = object->faces[face];
    const int* corners = f.index;
    const int n = f.numVertex;
    for (int k = 0; k < n; ++k)
        for (int line : FacesOfVertex(object, corners[k])) {
            // A line between two corners is met from both of its ends, so Replace must accept the
            // same face twice.
            const MFace& l = object->faces[line];
            if (l.numVertex == 2 && std::find(corners, corners + n, l.index[0]) != corners + n &&
                std::find(corners, corners + n, l.index[1]) != corners + n)
                batch.Replace(line);
        }
}

void OrientAlongNeighbours(MObject* object, int face, int a, int c, int b, const std::function<void()>& fallback)
{
    std::vector<int> candidates;
    for (int v : {a, b, c})
        for (int f : FacesOfVertex(object, v))
            if (f != face)
                candidates.push_back(f);
    // Sorting makes the neighbour with the lowest index decide and removes faces met at several
    // corners.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const auto runs = [&](const MFace& f, int from, int to) {
        for (int k = 0; k < f.numVertex; ++k)
            if (f.index[k] == from && f.index[(k + 1) % f.numVertex] == to)
                return true;
        return false;
    };
    for (int g : candidates) {
        const MFace& f = object->faces[g];
        if (f.numVertex < 3)
            continue;
        // Two faces that agree run their shared side in opposite directions. The new one runs
        // a->c, so a neighbour with c->a fits, and one with a->c calls for a turn.
        if (runs(f, c, a) || runs(f, b, c) || runs(f, a, b))
            return;
        if (runs(f, a, c) || runs(f, c, b) || runs(f, b, a)) {
            object->InvertFace(face);
            return;
        }
    }
    fallback();
}

void InterpolateCorners(const MFace& face, int first, int second, float da, float db, MCoordinate* uv,
                        uint32_t* color)
{
    // The weights cross over: with da = 1 and db = 3 the first corner gets 0.75, since the point
    // lies nearer to it.
    const float sum = da + db;
    // A side of length 0 has no place along it: both ends count alike.
    const float w1 = sum > 0.0f ? db / sum : 0.5f;
    const float w2 = sum > 0.0f ? da / sum : 0.5f;
    uv->u = w1 * face.uv[first].u + w2 * face.uv[second].u;
    uv->v = w1 * face.uv[first].v + w2 * face.uv[second].v;
    float c1[3], c2[3], rgb[3];
    RGB32ToColor(face.color[first], c1);
    RGB32ToColor(face.color[second], c2);
    for (int ch = 0; ch < 3; ++ch)
        rgb[ch] = w1 * c1[ch] + w2 * c2[ch];
    *color = ColorToRGBA32(rgb);
}

void InterpolateSide(const MObject* object, const MFace& face, int k, const MPoint& p, MCoordinate* uv,
                     uint32_t* color)
{
    // The last side runs back to corner 0.
    const int k1 = (k + 1) % face.numVertex;
    const float d1 = (p - object->vertices[face.index[k]].pos).Length();
    const float d2 = (p - object->vertices[face.index[k1]].pos).Length();
    InterpolateCorners(face, k, k1, d1, d2, uv, color);
}
