#pragma once
// What the wire tool's edits share: pane pixels of world points, the
// mirrored triangle of a new one, line faces that a new face covers, the
// winding of a triangle from its neighbours, and the split of a face at a
// side by a new vertex with interpolated UV and colour.
#include <cstdint>
#include <functional>

#include "foundation/point.h"
#include "tools/view_context.h"

class MFaceEditBatch;
class MObject;
class MScene;
struct MFace;

// The pane pixel of a world point of the current scene; false when it
// does not project.
bool PanePixelOf(const MScene* scene, const MPoint& world, MPixelPoint* out);

// Adds the mirror image of triangle face across x = 0, its corners' mirror
// partners in reverse order; newVertex, a corner made by the same edit, is
// mirrored by a new vertex. -1 when a partner is missing or the image is
// the triangle itself.
int AddMirrorTriangle(MFaceEditBatch& batch, MObject* object, int face, int material, int newVertex = -1);
// Every live line face whose two ends are both corners of face.
void ReplaceLinesAmong(MFaceEditBatch& batch, MObject* object, int face);
// The new triangle (a, c, b) keeps its winding when the first older face
// of three corners or more at a, b or c runs one of c->a, b->c, a->b,
// and turns when it runs a->c, c->b or b->a; without one, fallback.
void OrientAlongNeighbours(MObject* object, int face, int a, int c, int b, const std::function<void()>& fallback);

// The UV and colour of a new corner at p on the side from corner k to
// corner k + 1 of face: weighted by the distance to the other end, equal
// weights on a side of length 0.
void InterpolateSide(const MObject* object, const MFace& face, int k, const MPoint& p, MCoordinate* uv,
                     uint32_t* color);
// The same between two given corners, the first weighted by the distance
// from p to b, the second by that to a.
void InterpolateCorners(const MFace& face, int first, int second, float da, float db, MCoordinate* uv,
                        uint32_t* color);
