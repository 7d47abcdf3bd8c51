#pragma once
// Mirror partners across the plane X = 0 of an object's own vertex
// coordinates: two point tests, a single-vertex and a single-face search by
// plain scans, and a whole-object pass that pairs every vertex at once, with
// the face pairing built on its result. The tables belong to the caller,
// one record per vertex or face slot.
#include "foundation/point.h"

class MObject;
struct MVertex;

struct SymmetryTable {
    // 0 deleted, 1 on the plane (its own mirror), 2 x > 0, 3 x < 0.
    int kind;
    // -1 none; always -1 for kinds 0 and 1.
    int partner;
};

struct SymmetryFaceTable {
    // 0 not paired; 2 or 3 the face's side, different within a pair.
    int kind;
    int partner;
    // With a partner: its corner offset holds the mirror of this face's
    // corner 0, and its corners run backwards from there.
    int offset;
};

// A negative tolerance means [Action] SymmetryDistance.
bool IsMirrorPoint(const MPoint& a, const MPoint& b, float tol);
bool IsOnMirrorPlane(const MPoint& p, float tol);
// The squared distance from v to the mirror of p as FindMirrorVertex
// measures it; negative when v lies strictly on p's side or its x is more
// than tol off the mirror's.
float MirrorDistanceSquared(const MPoint& p, const MPoint& v, float tol);
// The live vertex strictly closer than tol to the mirror of p, on the other
// side or on the plane, the lowest slot of equal ones; skip is left out.
// -1 when none.
int FindMirrorVertex(const MPoint& p, const MVertex* vertices, int count, int skip, float tol,
                     float* distance);
// The face whose corners mirror the face's in reverse cyclic order; -1 when
// none.
int FindMirrorFace(MObject* object, int face, int* offset, float tol);
// Fills table for every vertex slot and returns the pairs made. selected,
// one byte per slot, limits the search to selected vertices.
int FindSymmetryVertices(MObject* object, SymmetryTable* table, const unsigned char* selected, float tol);
// Pairs the faces from a table of FindSymmetryVertices; one byte per face
// slot in selectedFaces, when given, asks for pairs with a selected face.
int FindSymmetryFaces(MObject* object, SymmetryFaceTable* table, const unsigned char* selectedFaces,
                      const SymmetryTable* vertexTable, float tol);
