/*
 * Draws the merged part as flat-shaded triangles into the software renderer's buffer. Corners are
 * centred and scaled by the box, turned by the view matrix and projected in perspective. The
 * caller sets the background colour beforehand, then fetches the picture and destroys the buffer.
 */
#include "formats/export/doga_preview.h"

#include <algorithm>
#include <cmath>

#include "formats/export/doga_parts.h"
#include "foundation/geometry_queries.h"
#include "foundation/matrix.h"
#include "model/object.h"
#include "rasterizer/zrrend.h"

void ProjectPreviewPoint(MPoint& out, const MPoint& p, const MPoint& centre, const ZRMatrix& view, float scale,
                         float size)
{
    const MPoint q{scale * (p.x - centre.x), scale * (p.y - centre.y), scale * (p.z - centre.z)};
    MPoint r;
    ZRMatrix::TransformPoint(r, view, q);
    // The scaled model lies within 0.87 of the origin, so while view only rotates, the distance o
    // stays above 2 and the divisions are valid.
    const float o = r.z + 3.0f;
    out = {-r.x / o * size, r.y / o * size, (o - 1.0f) / o};
}

bool RenderPartPreview(const MDogaParts& parts, int width, int height)
{
    const MObject* object = parts.merged.get();
    if (!object)
        return false;
    const MPoint centre{(parts.boxMin.x + parts.boxMax.x) / 2, (parts.boxMin.y + parts.boxMax.y) / 2,
                        (parts.boxMin.z + parts.boxMax.z) / 2};
    const float size = std::max({parts.boxMax.x - parts.boxMin.x, parts.boxMax.y - parts.boxMin.y,
                                 parts.boxMax.z - parts.boxMin.z});
    // An empty model leaves the box inverted: no extent either.
    if (!(size > 0.0f))
        return false;
    const float s = 1.0f / size;
    // At 256 by 192 and zoom 1 this is 384: a point 0.5 off centre at depth 0 lands 0.5 / 3 * 384
    // = 64 pixels out.
    const float b = float(std::min(width, height)) * 2.0f * parts.zoom;

    zrrSetRenderBpp(24);
    if (!zrrInitBuffer(width, height))
        return false;
    zrrClear();
    const float k = 1.0f / std::sqrt(3.0f);
    const MPoint light{k, k, -k};
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex <= 2)
            continue;
        MPoint n;
        GetTriangleNormal(n, object->vertices[face.index[0]].pos, object->vertices[face.index[1]].pos,
                          object->vertices[face.index[2]].pos);
        ZRMatrix::TransformPoint(n, parts.viewMatrix, n);
        // The absolute value lights both sides alike; with a unit normal the shade runs from 0.25
        // to 1.
        const float shade = std::fabs(n.Dot(light)) * 0.75f + 0.25f;
        const int material = face.material;
        const int entry = material >= 0 && material < int(parts.colorEntries.size())
                              ? parts.colorEntries[size_t(material)]
                              : 0;
        const MDogaColor& c = GetDogaColor(entry);
        zrrSetColorf(c.red * shade, c.green * shade, c.blue * shade);
        MPoint corner[4];
        for (int j = 0; j < face.numVertex; ++j) {
            ProjectPreviewPoint(corner[j], object->vertices[face.index[j]].pos, centre, parts.viewMatrix, s, b);
            // Projected depths from 0 to 1 are squeezed into 0.25 to 0.75; the model's centre,
            // 2/3, becomes 0.58.
            corner[j] = {float(width / 2 + int(corner[j].x)), float(height / 2 - int(corner[j].y)),
                         0.5f * corner[j].z + 0.25f};
        }
        // Splits the face into a fan around corner 0: a quad gives 0-1-2 and 0-2-3.
        for (int j = 2; j < face.numVertex; ++j) {
            const MPoint& p0 = corner[0];
            const MPoint& p1 = corner[j - 1];
            const MPoint& p2 = corner[j];
            zrrTriangle3(int32_t(p0.x), int32_t(p0.y), p0.z, int32_t(p1.x), int32_t(p1.y), p1.z, int32_t(p2.x),
                         int32_t(p2.y), p2.z);
        }
    }
    return true;
}
