/*
 * Appends one shape to an existing object: the constructor notes where the object's vertex slots
 * end, AddFace offsets corner numbers by that mark, and ScaleAndMove treats every slot from the
 * mark onwards as the shape's.
 */
#include "model/shape_builder.h"

#include <climits>

#include "model/object.h"

ShapeBuilder::ShapeBuilder(MObject* target, bool withUV)
    : object(target), first(target->vertexSlots), uv(withUV)
{
}

bool ShapeBuilder::Reserve(double vertices, double faces)
{
    const double vertexTarget = double(object->vertexSlots) + vertices;
    const double faceTarget = double(object->faceSlots) + faces;
    // Written in the negative so that a NaN count, which fails every comparison, is refused too;
    // the casts to int below rely on these bounds.
    if (!(vertices >= 0.0 && faces >= 0.0 && vertexTarget <= INT_MAX && faceTarget <= INT_MAX))
        ok = false;
    // A request below 1 would mean "one more by doubling" to the object.
    if (ok && vertices > 0.0)
        ok = object->ResizeVertexBuffer(int(vertexTarget), true);
    if (ok && faces > 0.0)
        ok = object->ResizeFaceBuffer(int(faceTarget), true);
    return ok;
}

void ShapeBuilder::AddVertex(const MPoint& p)
{
    if (ok)
        ok = object->AddVertex(p) >= 0;
}

void ShapeBuilder::AddFace(int n, const int* corners, const MCoordinate* uvs)
{
    if (!ok)
        return;
    int slots[4];
    // With first = 8, corner 2 becomes slot 10. n must not exceed 4, the size of slots.
    for (int c = 0; c < n; ++c)
        slots[c] = first + corners[c];
    const int f = object->AddFace(n, slots);
    if (f < 0) {
        ok = false;
        return;
    }
    if (uv) {
        for (int c = 0; c < n; ++c)
            object->faces[f].uv[c] = uvs[c];
    }
}

void ShapeBuilder::AddTriangle(int a, int b, int c, MCoordinate ta, MCoordinate tb, MCoordinate tc)
{
    const int corners[3] = {a, b, c};
    const MCoordinate uvs[3] = {ta, tb, tc};
    AddFace(3, corners, uvs);
}

void ShapeBuilder::AddQuad(int a, int b, int c, int d, MCoordinate ta, MCoordinate tb,
                           MCoordinate tc, MCoordinate td)
{
    const int corners[4] = {a, b, c, d};
    const MCoordinate uvs[4] = {ta, tb, tc, td};
    AddFace(4, corners, uvs);
}

void ShapeBuilder::ScaleAndMove(const MPoint& scale, const MPoint& offset)
{
    if (!ok)
        return;
    // Runs to the object's current end, so vertices appended by other code since construction
    // would be moved as well.
    for (int i = first; i < object->vertexSlots; ++i) {
        const MPoint& v = object->vertices[i].pos;
        object->SetVertexPos(i, {v.x * scale.x + offset.x, v.y * scale.y + offset.y,
                                 v.z * scale.z + offset.z});
    }
}
