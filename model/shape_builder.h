#pragma once
// The appending side shared by the shape generators and the metaball
// proxies: exact reservation, vertices numbered from the shape's first
// vertex, faces with optional UVs, and the final move into place. A failed
// step makes every later step do nothing, so a generator checks once, at the
// end.
#include "foundation/point.h"

class MObject;

class ShapeBuilder {
public:
    ShapeBuilder(MObject* object, bool uv);

    // Exact room for that many more vertices and faces; false when the
    // object cannot hold them or memory is short. The counts are doubles so
    // that a generator's count formula cannot wrap before it is checked.
    bool Reserve(double vertices, double faces);

    void AddVertex(const MPoint& p);
    // Corners are numbers of this shape's own vertices. The UVs are written
    // only when the builder was asked for them; a corner given none keeps
    // (0, 0).
    void AddTriangle(int a, int b, int c, MCoordinate ta = {}, MCoordinate tb = {},
                     MCoordinate tc = {});
    void AddQuad(int a, int b, int c, int d, MCoordinate ta = {}, MCoordinate tb = {},
                 MCoordinate tc = {}, MCoordinate td = {});

    // Every vertex of the shape becomes v * scale + offset, component-wise.
    void ScaleAndMove(const MPoint& scale, const MPoint& offset);
    void Move(const MPoint& offset) { ScaleAndMove({1.0f, 1.0f, 1.0f}, offset); }

    // The object's slot of the shape's vertex i.
    int VertexSlot(int i) const { return first + i; }
    MObject* Object() const { return object; }
    bool Ok() const { return ok; }

private:
    void AddFace(int n, const int* corners, const MCoordinate* uvs);

    MObject* object;
    int first;
    bool uv;
    bool ok = true;
};
