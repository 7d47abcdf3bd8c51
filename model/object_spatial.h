#pragma once
// Mesh helpers that are not members of MObject: splitting one quad into two
// triangles, and MVertexHashObject, a flat table of the faces around each
// vertex for the face-cleaning operations (object_spatial.cpp).
#include <cstdint>

#include "foundation/mvector.h"

class MObject;

// Splits quad face into two triangles along the diagonal whose halves bend
// less, then deletes the quad. False for a face that is not a quad or when
// memory is short (reported to the debug log, which opens); the object is
// then as it was but for a deleted spare triangle slot.
bool TriangulateQuadFace(MObject* object, int face);

// Entry v (v below the vertex slots) starts vertex v's chain; the entries
// after the vertex slots are overflow entries handed out in order. A chain
// lists, in face order, every face that uses its vertex, once per corner.
class MVertexHashObject {
public:
    struct Entry {
        int32_t face;
        int32_t next;
    };

    MVertexHashObject() = default;
    MVertexHashObject(const MVertexHashObject&) = delete;
    MVertexHashObject& operator=(const MVertexHashObject&) = delete;
    ~MVertexHashObject() = default;

    // vertexSlots + 4 x faceSlots entries, every field -1, allocated through
    // the object. False without object or when memory is short.
    bool Alloc(MObject* object);
    bool Build(MObject* object);

    int GetCount() const { return table.GetCount(); }
    const Entry& operator[](int i) const { return table[i]; }

private:
    MVector<Entry> table;
};
