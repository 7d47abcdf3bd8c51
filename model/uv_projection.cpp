/*
 * Turns points into texture coordinates by planar, cylindrical or spherical projection and writes
 * them to face corners. The material entry points check their arguments, then carry each point
 * into projection space with the material's inverse matrix; SetSphericalUV uses a given centre and
 * rotation instead. Whole faces go through ProjectCorners, which ties the later corners to corner
 * 0 so that a face across the seam stays in one piece. Input that fails a check leaves the UVs as
 * they were.
 */
#include "model/uv_projection.h"

#include <cmath>

#include "foundation/matrix.h"
#include "model/material.h"
#include "model/object.h"
#include "model/subdiv_object.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

bool IsProjection(int kind)
{
    // ProjectLocal treats any kind but planar and cylindrical as spherical, so callers test the
    // kind here first.
    return kind == MMaterial::kPlanar || kind == MMaterial::kCylindrical ||
           kind == MMaterial::kSpherical;
}

// u round the Y axis. On the plane z = 0 atan2 is not asked; a point with
// x not above 0 gets offAxisU there, which differs between the shapes.
float AroundAxisU(const MPoint& p, float offAxisU)
{
    if (p.z == 0.0f)
        return p.x > 0.0f ? 0.25f : offAxisU;
    // Runs from -0.5 to 0.5: 0 towards +Z, 0.25 towards +X. Negative values are left for
    // FollowSeam.
    return float(std::atan2(p.x, p.z) / kTwoPi);
}

// The UV of a point in projection space, before the seam rule.
MCoordinate ProjectLocal(int kind, const MPoint& p)
{
    switch (kind) {
    case MMaterial::kPlanar:
        // x from -1 to 1 gives u from 0 to 1, and y = 1 gives v = 0; points further out are not
        // clamped.
        return {0.5f + 0.5f * p.x, 0.5f - 0.5f * p.y};
    case MMaterial::kCylindrical:
        return {AroundAxisU(p, 0.75f), 0.5f - 0.5f * p.y};
    default: {
        // v is the angle from +Y over half a turn: 0 at +Y, 0.5 level with the centre, 1 at -Y.
        // The test for y = 0 also gives the centre itself 0.5.
        const float v = p.y == 0.0f
                            ? 0.5f
                            : std::fabs(float(std::atan2(std::sqrt(p.x * p.x + p.z * p.z), p.y) / kPi));
        return {AroundAxisU(p, -0.25f), v};
    }
    }
}

// The first point of a polygon is brought into 0..1; the others are moved
// by a whole turn to lie within half a turn of it.
float FollowSeam(float u, const float* referenceU)
{
    if (!referenceU)
        return u < 0.0f ? u + 1.0f : u;
    const float d = u - *referenceU;
    // With a reference of 0.9, u = 0.05 differs by -0.85 and becomes 1.05. Results may thus leave
    // 0..1, which keeps the polygon from stretching back across the whole texture.
    if (d > 0.5f)
        return u - 1.0f;
    if (d < -0.5f)
        return u + 1.0f;
    return u;
}

MCoordinate ProjectPoint(int kind, const MPoint& local, const float* referenceU)
{
    MCoordinate t = ProjectLocal(kind, local);
    if (kind != MMaterial::kPlanar)
        t.u = FollowSeam(t.u, referenceU);
    return t;
}

// Corner c of a polygon lies at localAt(c) in projection space; every
// corner is compared with corner 0, never with the one before.
template <typename LocalAt>
void ProjectCorners(int kind, int corners, MCoordinate* uv, LocalAt localAt)
{
    // Corner 0 has to be written first, since its finished u is the reference for the rest.
    for (int c = 0; c < corners; ++c)
        uv[c] = ProjectPoint(kind, localAt(c), c == 0 ? nullptr : &uv[0].u);
}

bool IndicesInRange(const int32_t* index, int corners, int count)
{
    for (int c = 0; c < corners; ++c)
        if (index[c] < 0 || index[c] >= count)
            return false;
    return true;
}

MPoint ToProjection(const ZRMatrix& inverse, const MPoint& p)
{
    MPoint local;
    ZRMatrix::TransformPoint(local, inverse, p);
    return local;
}

} // namespace

void ApplyMaterialProjectionFace(MObject* object, MFace* face, const MMaterial* material)
{
    if (!object || !face || !material || !IsProjection(material->projectionType))
        return;
    const int corners = face->numVertex;
    // Checked before the first write, so a face is projected whole or not at all.
    if (corners < 1 || corners > 4 || !IndicesInRange(face->index, corners, object->vertexSlots))
        return;
    const ZRMatrix& inverse = material->projectionInverse;
    ProjectCorners(material->projectionType, corners, face->uv, [&](int c) {
        return ToProjection(inverse, object->vertices[face->index[c]].pos);
    });
}

void ApplyMaterialProjectionSubdiv(const MPoint* points, int pointCount, MSubdivFace* face,
                                   const MMaterial* material)
{
    if (!points || !face || !material || !IsProjection(material->projectionType) ||
        !IndicesInRange(face->index, 4, pointCount))
        return;
    const ZRMatrix& inverse = material->projectionInverse;
    ProjectCorners(material->projectionType, 4, face->uv,
                   [&](int c) { return ToProjection(inverse, points[face->index[c]]); });
}

void ApplyMaterialProjectionSubdiv(MSubdivObject* level, MSubdivFace* face, const MMaterial* material)
{
    if (level)
        ApplyMaterialProjectionSubdiv(level->points.GetItems(), level->pointCount, face, material);
}

// For a polygon done point by point, the caller passes null for the first point and that point's
// resulting u for the others.
void ProjectMaterialUV(const MPoint* point, float uv[2], const float* referenceU,
                       const MMaterial* material)
{
    if (!point || !uv || !material || !IsProjection(material->projectionType))
        return;
    const MCoordinate t = ProjectPoint(material->projectionType,
                                       ToProjection(material->projectionInverse, *point), referenceU);
    uv[0] = t.u;
    uv[1] = t.v;
}

void MObject::SetSphericalUV(const MPoint* centre, const ZRAngle* angle)
{
    if (!centre || !angle)
        return;
    ZRMatrix unturn;
    unturn.SetRotation(*angle);
    // The matrix holds only a rotation, so the rigid inverse undoes it exactly as needed to bring
    // offsets into the sphere's own axes.
    ZRMatrix::GetRigidInverse(unturn, unturn);
    for (int f = 0; f < faceSlots; ++f) {
        MFace& face = faces[f];
        const int corners = face.numVertex;
        if (corners < 1 || corners > 4 || !IndicesInRange(face.index, corners, vertexSlots))
            continue;
        ProjectCorners(MMaterial::kSpherical, corners, face.uv, [&](int c) {
            // The offset already starts at the centre, so it is turned as a vector. Its length
            // needs no scaling because the spherical UV depends on direction alone.
            MPoint d = vertices[face.index[c]].pos - *centre;
            ZRMatrix::TransformVector(d, unturn, d);
            return d;
        });
    }
    SetModified();
}
