#pragma once
// UVs from a material's projection box (MMaterial::projectionType 1 flat,
// 2 cylinder, 3 sphere). The material's inverse projection matrix takes a
// point into projection space, where the box spans -1..1 on each axis;
// cylinder and sphere run round the box's Y axis, u = 0 on +Z. Within one
// face every u is kept within 0.5 of the first corner's, so a face across
// the seam gets continuous values, some outside 0..1. Nothing is clamped.
// MObject::SetSphericalUV (uv_projection.cpp) gives a whole object
// spherical UVs without a material.
struct MPoint;
struct MFace;
struct MSubdivFace;
class MSubdivObject;
class MMaterial;
class MObject;

// The UV of every corner of face, a face of object, from the stored vertex
// positions. Nothing changes for another projection type, a null argument
// or a face with a corner that names no vertex slot of the object.
void ApplyMaterialProjectionFace(MObject* object, MFace* face, const MMaterial* material);

// The same for the four corners of a face of a subdivision level, whose
// points are the pointCount entries of points.
void ApplyMaterialProjectionSubdiv(const MPoint* points, int pointCount, MSubdivFace* face,
                                   const MMaterial* material);
// The same with the points of level, the subdivision level face belongs to
// (subdiv_object.h).
void ApplyMaterialProjectionSubdiv(MSubdivObject* level, MSubdivFace* face, const MMaterial* material);

// The UV of one point: the first point of a polygon with a null
// referenceU, the later ones with the first one's u there so that they
// follow it across the seam. uv is left unwritten for projection type 0 or
// any other value.
void ProjectMaterialUV(const MPoint* point, float uv[2], const float* referenceU,
                       const MMaterial* material);
